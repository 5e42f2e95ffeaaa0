// Window tests run with a widget application in the tests' fixed look.

#include <gtest/gtest.h>

#include "FixedLook.h"
#include "IdleThread.h"

int main(int argc, char** argv)
{
    qortest::ChooseFixedStyle();
    QApplication app(argc, argv);
    [[maybe_unused]] const qortest::TIdleThread idle;
    qortest::ApplyFixedLook();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
