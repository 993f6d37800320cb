#include <gtest/gtest.h>

#include "platform/ui/event_pacing.h"
#include "platform/ui/memory_ports.h"

using namespace corvina::ui;

TEST(Ports, HeadlessBoxesTakeTheAnswerThatEndsTheOperation) {
    struct Case { MsgButtons buttons; MsgAnswer answer; };
    const Case cases[] = {
        {MsgButtons::Ok, MsgAnswer::Ok},           {MsgButtons::OkCancel, MsgAnswer::Cancel},
        {MsgButtons::RetryCancel, MsgAnswer::Cancel}, {MsgButtons::AbortRetryIgnore, MsgAnswer::Abort},
        {MsgButtons::YesNo, MsgAnswer::No},        {MsgButtons::YesNoCancel, MsgAnswer::Cancel},
    };
    for (const auto& c : cases) EXPECT_EQ(MessageBox(corvina::text::CoreText("t"), corvina::text::CoreText("c"), c.buttons), c.answer);
}

TEST(Ports, MemoryPortsRecordAndRestore) {
    {
        MemoryPorts ports;
        ports.messageBox.Script({MsgAnswer::Retry});
        EXPECT_EQ(MessageBox(corvina::text::CoreText("text"), corvina::text::CoreText("caption"), MsgButtons::RetryCancel), MsgAnswer::Retry);
        EXPECT_EQ(MessageBox(corvina::text::CoreText("again"), corvina::text::CoreText("caption"), MsgButtons::RetryCancel), MsgAnswer::Cancel);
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

TEST(EventPacer, LetsEventsRunAtMostOnceAFrameAndAlwaysAtTheEnd) {
    using namespace std::chrono_literals;
    struct Step { std::chrono::milliseconds at; bool last; bool due; };
    // Times from the first step; the frame is 16 ms.
    const Step steps[] = {
        {0ms, false, true},    // the dialog shows at once
        {1ms, false, false},   {15ms, false, false},
        {16ms, false, true},   // a frame after the last turn
        {20ms, false, false},
        {21ms, true, true},    // the end of the range is always painted
        {30ms, false, false},  // frames count from that last turn
        {37ms, false, true},
        {36ms, false, true},   // a clock that went back never stops the turns
    };
    EventPacer pacer;
    const EventPacer::Clock::time_point start{};
    for (const Step& s : steps) EXPECT_EQ(pacer.Due(start + s.at, s.last), s.due) << s.at.count() << " ms";
}
