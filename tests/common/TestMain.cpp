// Test programs run with a Qt application object so that queued calls,
// timers and sockets work as they do in the program.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "IdleThread.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    [[maybe_unused]] const qortest::TIdleThread idle;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
