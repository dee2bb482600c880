#pragma once
// The memo's find bar: a slim row between the text and the horizontal scroll
// bar, inside the memo's frame, so that nothing around the memo moves. It
// knows the text it searches only through TFindTarget.

#include <QFrame>
#include <QString>

#include "tavrolin/widgets/find_target.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tavrolin::toolkit {

class TMemoFindBar : public QFrame {
public:
    // A child of `parent`, placed at the foot of `view` (a sibling inside
    // `parent`), searching `target`.
    TMemoFindBar(QWidget* parent, QWidget* view, TFindTarget& target);

    QLineEdit* Needle() const { return needle_; }
    QCheckBox* MatchCase() const { return matchCase_; }
    // What the last search came to: empty when it found a match without
    // going round an end.
    QString Status() const;

    // Selects the next (or previous) match of the needle in the target, and
    // says in the bar when the search went round an end or found nothing.
    void FindAgain(bool backward);
    // Places the bar at the foot of the view.
    void Place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool HandleKey(QKeyEvent* event);

    TFindTarget& target_;
    QWidget* view_;  // the viewport the bar sits below
    QLineEdit* needle_;
    QCheckBox* matchCase_;
    QLabel* status_;
};

}  // namespace tavrolin::toolkit
