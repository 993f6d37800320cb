#include <gtest/gtest.h>

#include "platform/ui/memory_ports.h"

using namespace corvina::ui;

TEST(Ports, HeadlessBoxesTakeTheAnswerThatEndsTheOperation) {
    struct Case { MsgButtons buttons; MsgAnswer answer; };
    const Case cases[] = {
        {MsgButtons::Ok, MsgAnswer::Ok},           {MsgButtons::OkCancel, MsgAnswer::Cancel},
        {MsgButtons::RetryCancel, MsgAnswer::Cancel}, {MsgButtons::AbortRetryIgnore, MsgAnswer::Abort},
        {MsgButtons::YesNo, MsgAnswer::No},        {MsgButtons::YesNoCancel, MsgAnswer::Cancel},
    };
    for (const auto& c : cases) EXPECT_EQ(MessageBox("t", "c", c.buttons), c.answer);
}

TEST(Ports, MemoryPortsRecordAndRestore) {
    {
        MemoryPorts ports;
        ports.messageBox.Script({MsgAnswer::Retry});
        EXPECT_EQ(MessageBox("text", "caption", MsgButtons::RetryCancel), MsgAnswer::Retry);
        EXPECT_EQ(MessageBox("again", "caption", MsgButtons::RetryCancel), MsgAnswer::Cancel);
        ASSERT_EQ(ports.messageBox.shown.size(), 2u);
        EXPECT_EQ(ports.messageBox.shown[0].text, "text");
        ports.keyboard.shiftDownFromQuery = 2;
        EXPECT_FALSE(IsShiftDown());
        EXPECT_TRUE(IsShiftDown());
        auto dialog = GetPorts().progress->MakeDialog();
        dialog->SetRange(0, 70000);  // travels as 16 bits
        EXPECT_EQ(ports.progress.dialogs[0]->maximum, 70000 - 65536);
    }
    // The headless ports are back once the memory ports are gone.
    EXPECT_FALSE(IsShiftDown());
}
