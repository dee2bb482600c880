#pragma once
// The memo's filter bar: a slim panel at the top of the text, inside the
// memo's frame, so that nothing around the memo moves. One row adds a
// filter (a text or a regular expression, its case, shown or hidden, a time
// range); the next lists the filters on, each removed by its button, with
// the counts and the cursor's line in the list. It knows the list only
// through TFilterTarget.

#include <QFrame>
#include <QString>

#include "tavrolin/text/filter_rules.h"
#include "tavrolin/widgets/filter_target.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrolin::toolkit {

class TMemoFilterBar : public QFrame {
public:
    // A child of `parent`, placed at the top of `view` (a sibling inside it).
    TMemoFilterBar(QWidget* parent, QWidget* view, TFilterTarget& target);

    QLineEdit* Needle() const { return needle_; }
    QCheckBox* Regex() const { return regex_; }
    QCheckBox* MatchCase() const { return matchCase_; }
    // 0: shows only what matches; 1: hides it.
    QComboBox* Mode() const { return mode_; }
    QLineEdit* From() const { return from_; }
    QLineEdit* To() const { return to_; }
    QPushButton* AddButton() const { return add_; }
    // The counts, the cursor's line, a run's share, or why a filter was refused.
    QString Status() const;
    // The buttons of the filters on, in order.
    QList<QPushButton*> FilterButtons() const;

    // Adds what the fields describe: a filter of the text, and one of the
    // time range, when given. False, with the reason shown, when they
    // describe nothing or something wrong (an unread time, a bad expression).
    bool AddFromFields();
    // Shows the filters on and the counts as they are now.
    void Refresh();
    void Place();
    // A filter as the bar lists it.
    static QString Describe(const LineFilter& filter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowError(const QString& error);

    TFilterTarget& target_;
    QWidget* view_;
    QLineEdit* needle_;
    QCheckBox* regex_;
    QCheckBox* matchCase_;
    QComboBox* mode_;
    QLineEdit* from_;
    QLineEdit* to_;
    QPushButton* add_;
    QHBoxLayout* active_;  // the filters' buttons
    QPushButton* removeAll_;
    QLabel* status_;
    QString error_;  // shown until the fields change
};

}  // namespace tavrolin::toolkit
