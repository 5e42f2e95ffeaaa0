// The program's entry point; the steps of its start are in QOR.App.Start.

#include "QOR.App.Start.h"

int main(int argc, char* argv[])
{
    return RunProgram(argc, argv);
}
