// The memo as the find bar's target: searching its bytes, and the bar shown
// at its foot.

#include <QLineEdit>

#include "tavrolin/widgets/memo.h"
#include "tavrolin/widgets/find_bar.h"

namespace tavrolin::toolkit {

FindHit TMemo::Find(std::string_view needle, bool backward, bool matchCase) {
    // A search goes round the whole text: all of a file first (of a stream
    // whose writer lives, the lines in so far).
    lines_.WaitIndexed({});
    const auto [begin, end] = Selection();
    // In GB18030 a needle may match the second half of one character and
    // the first of the next.
    const FindAccept onBoundaries = [this, size = needle.size()](std::size_t at) {
        return text_.BoundaryAtOrBefore(at) == at && text_.BoundaryAtOrBefore(at + size) == at + size;
    };
    const FindHit hit = backward ? FindBackward(text_, needle, begin, matchCase, onBoundaries)
                                 : FindForward(text_, needle, end, matchCase, onBoundaries);
    if (!hit.Found()) return hit;
    selection_.anchor = hit.at;
    MoveTo(hit.at + needle.size(), true);
    return hit;
}

TMemoFindBar* TMemo::FindBar() {
    if (findBar_ == nullptr) {
        findBar_ = new TMemoFindBar(this, viewport(), *this);
        // The window's font, like the controls around the list, not the
        // list's own larger one.
        if (parentWidget() != nullptr) findBar_->setFont(parentWidget()->font());
        findBar_->hide();
    }
    return findBar_;
}

void TMemo::OpenFindBar() {
    TMemoFindBar* bar = FindBar();
    bar->show();
    PlaceBars();
    bar->Needle()->selectAll();
    bar->Needle()->setFocus(Qt::ShortcutFocusReason);
}

void TMemo::CloseFindBar() {
    CancelLongCommands();
    if (findBar_ == nullptr || findBar_->isHidden()) return;
    findBar_->hide();
    PlaceBars();
    setFocus(Qt::OtherFocusReason);
    EnsureCursorVisible();
}

void TMemo::FindNeedle(const QString& needle, bool backward, bool matchCase,
                       std::function<void(const FindHit& hit)> found) {
    CancelFind();
    // A search goes round the whole text: all of a file first (of a stream
    // whose writer lives, the lines in so far).
    lines_.WaitIndexed({});
    // The list holds CR LF breaks; a pasted needle's breaks are taken as those.
    const std::string bytes = BytesOf(needle);
    const auto [begin, end] = Selection();
    const FindAccept onBoundaries = [this, size = bytes.size()](std::size_t at) {
        return text_.BoundaryAtOrBefore(at) == at && text_.BoundaryAtOrBefore(at + size) == at + size;
    };
    findRun_ = std::make_unique<FindRun>(text_, bytes, backward ? begin : end, backward, matchCase, onBoundaries);
    findNeedleSize_ = bytes.size();
    findFound_ = std::move(found);
    // A short text is searched at once; a long one a slice at a time, the event loop running in between.
    if (findRun_->Step(2 * kFindSliceBytes)) return EndFind();
    if (OnLongCommand) OnLongCommand(true, findRun_->Progress());
    lines_.SetFinding(true);
    findTimer_.start(0, this);
}

void TMemo::StepFind() {
    if (findRun_ == nullptr) return findTimer_.stop();
    if (findRun_->Step(kFindSliceBytes)) return EndFind();
    if (OnLongCommand) OnLongCommand(true, findRun_->Progress());
}

void TMemo::EndFind() {
    findTimer_.stop();
    const FindHit hit = findRun_->Hit();
    findRun_.reset();
    lines_.SetFinding(false);
    if (OnLongCommand) OnLongCommand(false, 1.0);
    if (hit.Found()) {
        selection_.anchor = hit.at;
        MoveTo(hit.at + findNeedleSize_, true);
    }
    if (const auto found = std::exchange(findFound_, {})) found(hit);
}

void TMemo::CancelFind() {
    if (findRun_ == nullptr) return;
    findTimer_.stop();
    findRun_.reset();
    lines_.SetFinding(false);
    findFound_ = {};
    if (OnLongCommand) OnLongCommand(false, 0.0);
}

}  // namespace tavrolin::toolkit
