// The log follows its newest line only while its view is at the end; a
// user who scrolled up reads on there while a command writes. (Under wine:
// tests/windows/log_follows.cpp.)
#include <wx/textctrl.h>

#include <string>

#include "app/gui/window_host.h"
#include "window_fixture.h"

namespace plenvix::test {
namespace {

class LogView : public WindowTest {
protected:
    void write_lines(WindowHost& host, int from, int count) {
        for (int k = from; k < from + count; ++k) {
            host.write("line " + std::to_string(k) + "\n");
            settle(1);
        }
        settle(100);
    }
    // The line at the top, or at the bottom, of the log's view.
    long row_at(bool top) const {
        const wxSize size = panel->logger->GetClientSize();
        long col = 0, row = -1;
        panel->logger->HitTest(wxPoint(4, top ? 4 : size.y - 6), &col, &row);
        return row;
    }
    // As the user drags the scroll bar: to `part` of the way down.
    void scroll_to(double part) {
        wxTextCtrl& log = *panel->logger;
        log.SetScrollPos(wxVERTICAL,
                         static_cast<int>((log.GetScrollRange(wxVERTICAL) - log.GetScrollThumb(wxVERTICAL)) * part));
        settle(200);
    }
    long last_row() const {
        long x = 0, y = 0;
        panel->logger->PositionToXY(panel->logger->GetLastPosition(), &x, &y);
        return y;
    }
};

TEST_F(LogView, StaysWhereTheUserScrolledAndFollowsOnlyFromTheEnd) {
    start();
    WindowHost host(*panel->logger, dialogs);
    write_lines(host, 0, 120);
    // At the end, it follows: the newest line shows at the bottom.
    EXPECT_GE(row_at(false), last_row() - 1);

    // The user scrolls up and reads there while lines come in.
    scroll_to(0.2);
    const long top = row_at(true);
    ASSERT_GT(top, 0);
    ASSERT_LT(row_at(false), last_row() - 10);
    write_lines(host, 120, 40);
    EXPECT_EQ(row_at(true), top);

    // Back at the end, it follows again.
    scroll_to(1);
    write_lines(host, 160, 40);
    EXPECT_GE(row_at(false), last_row() - 1);
    EXPECT_GT(row_at(true), top + 100);
}

}  // namespace
}  // namespace plenvix::test
