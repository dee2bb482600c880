#pragma once
// The memo's go-to bar: a slim row at the foot of the text, inside the
// memo's frame (below the find bar when both are open), so that nothing
// around the memo moves. It takes a time or a line number and a gap's
// duration, and shows where the cursor went and the cursor line's time. It
// knows the list only through TGoToTarget.

#include <QFrame>
#include <QString>

#include <functional>

#include "tavrolin/widgets/go_to_target.h"

class QLabel;
class QLineEdit;

namespace tavrolin::toolkit {

class TMemoGoToBar : public QFrame {
public:
    // A child of `parent`, placed at the foot of `view` (a sibling inside
    // `parent`) and `above()` pixels lower, moving in `target`.
    TMemoGoToBar(QWidget* parent, QWidget* view, TGoToTarget& target, std::function<int()> above);

    QLineEdit* Where() const { return where_; }
    QLineEdit* Gap() const { return gap_; }
    // What the last move came to, and the cursor line's time.
    QString Status() const;
    QString CursorText() const;

    // Goes to the time or line in the field, and says where it went.
    void Go();
    // To the next (or previous) record after a gap of the duration in the gap field.
    void GoPastGap(bool backward);
    // Shows the cursor line's time and its distance from the stamp before it.
    void ShowCursor();
    void Place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool HandleKey(QKeyEvent* event, QObject* from);
    void ShowOutcome(const TGoToOutcome& outcome, StampTime asked);
    void ShowGapOutcome(const TGoToOutcome& outcome, const QString& gap, bool backward);

    TGoToTarget& target_;
    QWidget* view_;
    std::function<int()> above_;
    QLineEdit* where_;
    QLineEdit* gap_;
    QLabel* status_;
    QLabel* cursor_;
};

}  // namespace tavrolin::toolkit
