// The main window declared as data: the window's own settings and one row a
// control (member, place, caption, tab order, handler, settings), applied
// once when Form1 is built.

#include "form1_declaration.h"

#include <QString>
#include <algorithm>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "texts.h"

namespace tavrolin::ui {

namespace {

using toolkit::TAlignment;
using Handler = void (TForm1::*)(TObject*);
using Member =
    std::variant<TLabel * TForm1::*, TEdit * TForm1::*, TButton * TForm1::*, TMemo * TForm1::*,
                 TProgressBar * TForm1::*, TTimer * TForm1::*, TOpenDialog * TForm1::*, TSaveDialog * TForm1::*>;

// One struct serves every kind of control, and each Make overload reads only the fields of its own
// kind. A field set on a row of another kind, such as max on a button, compiles and has no effect.
struct Settings {
    bool readOnly = false;
    bool autoSize = false;
    TAlignment alignment = TAlignment::LeftJustify;
    // Only the memo's Make reads this.
    int fontPixelHeight = 0;  // 0: the window font
    int max = 100;            // progress bar
    std::string_view initialDir = {};
    std::string_view defaultExt = {};
};

// Design units before scaling. MakeWidget scales all four numbers for a control, while the
// window's own place goes to SetBounds as declared. Timer and dialog rows leave it empty, as
// nothing reads it there.
struct Place {
    int left = 0, top = 0, width = 0, height = 0;
};

// One control: which member, where, its caption or text, its tab order (-1:
// none), the handler of its click or tick, and its further settings.
struct ControlDecl {
    // The alternative held here decides the row's kind: it picks the Make overload in Create and
    // the branch taken in Bind.
    Member member;
    const char* name;
    Place place;
    std::string_view text;
    // Only the relative order counts, so gaps do no harm, and equal numbers keep their row order
    // because Finish sorts stably.
    int tabOrder = -1;
    // Bind uses this for buttons and timers only; on another kind of row it is ignored.
    Handler handler = nullptr;
    Settings settings = {};
};

struct WindowDecl {
    std::string_view caption;
    Place outer;
    const char* fontFamily;
    int fontPixelHeight;
};

constexpr WindowDecl kWindow{texts::kWindowCaption, {239, 76, 1004, 599}, "MS Sans Serif", 11};

// Rows are created from top to bottom. In the settings, designated fields must follow the order of
// Settings, as in Label9, where autoSize comes before alignment.
const ControlDecl kControls[] = {
    {&TForm1::Button1, "Button1", {360, 32, 105, 25}, texts::kButton1, 0, &TForm1::Button1Click},
    {&TForm1::Timer1, "Timer1", {}, {}, -1, &TForm1::Timer1Timer},
    {&TForm1::Label1, "Label1", {8, 10, 89, 16}, texts::kLabel1},
    {&TForm1::Edit3, "Edit3", {104, 6, 161, 21}, "", 1, nullptr, {.readOnly = true}},
    {&TForm1::Label2, "Label2", {280, 10, 57, 16}, texts::kUnixTime},
    {&TForm1::Edit4, "Edit4", {336, 6, 129, 21}, "", 2, nullptr, {.readOnly = true}},
    {&TForm1::Label3, "Label3", {176, 40, 65, 13}, texts::kBeijingTime},
    {&TForm1::Edit5, "Edit5", {232, 36, 121, 21}, "", 3, nullptr, {.readOnly = true}},
    {&TForm1::Label4, "Label4", {8, 40, 57, 13}, texts::kUnixTime},
    {&TForm1::Edit6, "Edit6", {64, 36, 97, 21}, "", 4},
    {&TForm1::Label5, "Label5", {472, 40, 65, 13}, texts::kBeijingTime},
    {&TForm1::Edit7, "Edit7", {528, 36, 113, 21}, "", 5},
    {&TForm1::Label6, "Label6", {648, 40, 57, 13}, texts::kUnixTime},
    {&TForm1::Edit8, "Edit8", {704, 36, 121, 21}, "", 6, nullptr, {.readOnly = true}},
    {&TForm1::Button2, "Button2", {832, 32, 89, 25}, texts::kButton2, 7, &TForm1::Button2Click},
    {&TForm1::Memo1, "Memo1", {8, 64, 953, 457}, texts::kMemoLines, 8, nullptr, {.fontPixelHeight = 16}},
    {&TForm1::Button3, "Button3", {360, 542, 129, 25}, texts::kButton3, 9, &TForm1::Button3Click},
    {&TForm1::Label7, "Label7", {528, 16, 321, 13}, texts::kLabel7},
    {&TForm1::Button4, "Button4", {272, 542, 75, 25}, texts::kButton4, 10, &TForm1::Button4Click},
    {&TForm1::Button5, "Button5", {504, 543, 105, 25}, texts::kButton5, 11, &TForm1::Button5Click},
    {&TForm1::Button6, "Button6", {184, 542, 75, 25}, texts::kButton6, 12, &TForm1::Button6Click},
    {&TForm1::OpenDialog1, "OpenDialog1", {}, {}, -1, nullptr, {.initialDir = "c:\\"}},
    {&TForm1::SaveDialog1, "SaveDialog1", {}, {}, -1, nullptr, {.defaultExt = ".log"}},
    {&TForm1::ProgressBar1, "ProgressBar1", {8, 528, 977, 17}, {}, 13, nullptr, {.max = 100}},
    {&TForm1::Label8, "Label8", {8, 544, 33, 13}, texts::kLabel8},
    {&TForm1::Label9,
     "Label9",
     {967, 552, 18, 13},
     texts::kLabel9,
     -1,
     nullptr,
     {.autoSize = true, .alignment = TAlignment::RightJustify}},
};

// Creates the controls of kControls on a form and applies their settings.
class Builder {
public:
    explicit Builder(TForm1& form) : form_(form) {}

    // The visited member pointer serves twice: its type selects the Make overload at compile time,
    // and its value says which field of the form receives the new control. A new kind of control
    // needs an alternative in Member and a Make overload returning the matching pointer type.
    void Create(const ControlDecl& decl) {
        std::visit([&](auto member) { form_.*member = Make(member, decl); }, decl.member);
    }

    // Tab order by the declared numbers; labels go beneath the controls that
    // they reach into.
    void Finish() {
        std::stable_sort(tabStops_.begin(), tabStops_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Each call puts the second widget right after the first, so the pairs must run from front
        // to back: orders 0, 1, 2 link Button1 to Edit3, then Edit3 to Edit4. Starting at 1 makes
        // an empty or single-entry list a no-op.
        for (std::size_t i = 1; i < tabStops_.size(); ++i)
            QWidget::setTabOrder(tabStops_[i - 1].second, tabStops_[i].second);
        // Label3, for example, spans 176 to 241 while Edit5 begins at 232; left on top, the label
        // would cover the edit's first 9 units.
        for (TLabel* label : labels_) label->lower();
        form_.FitScrollRange();
    }

private:
    template <class Control>
    Control* MakeWidget(const ControlDecl& decl) {
        auto* control = new Control(form_.Canvas());
        control->setObjectName(QString::fromLatin1(decl.name));
        const Place& p = decl.place;
        control->setGeometry(form_.Scaled(p.left), form_.Scaled(p.top), form_.Scaled(p.width), form_.Scaled(p.height));
        // A control that takes no focus stays out of the tab chain even when its row has a number.
        if (decl.tabOrder >= 0 && control->focusPolicy() != Qt::NoFocus) tabStops_.emplace_back(decl.tabOrder, control);
        return control;
    }

    // The unnamed first parameter is never read; here and in the overloads below it only steers
    // overload resolution.
    TLabel* Make(TLabel* TForm1::*, const ControlDecl& decl) {
        auto* label = MakeWidget<TLabel>(decl);
        label->SetAlignment(decl.settings.alignment);
        label->SetAutoSize(decl.settings.autoSize);
        label->SetCaption(decl.text);
        labels_.push_back(label);
        return label;
    }
    TEdit* Make(TEdit* TForm1::*, const ControlDecl& decl) {
        auto* edit = MakeWidget<TEdit>(decl);
        edit->SetReadOnly(decl.settings.readOnly);
        edit->SetText(decl.text);
        return edit;
    }
    TButton* Make(TButton* TForm1::*, const ControlDecl& decl) {
        auto* button = MakeWidget<TButton>(decl);
        button->SetCaption(decl.text);
        return button;
    }
    TMemo* Make(TMemo* TForm1::*, const ControlDecl& decl) {
        auto* memo = MakeWidget<TMemo>(decl);
        // The family is the window's, the height the memo's own. The size is then scaled like the
        // geometry, which relies on DesignFont setting it in pixels: Qt reports a pixelSize of -1
        // for a font sized in points.
        QFont font = toolkit::DesignFont(form_, QString::fromLatin1(kWindow.fontFamily), decl.settings.fontPixelHeight);
        font.setPixelSize(form_.Scaled(font.pixelSize()));
        memo->setFont(font);
        // TForm1's constructor marks the list unchanged after the build, so this text raises no
        // question about saving when the window closes.
        memo->Lines().SetText(decl.text, toolkit::TEditHistory::Fresh);
        return memo;
    }
    TProgressBar* Make(TProgressBar* TForm1::*, const ControlDecl& decl) {
        auto* bar = MakeWidget<TProgressBar>(decl);
        // The range is set before the position, so that 0 already lies within it.
        bar->SetMin(0);
        bar->SetMax(decl.settings.max);
        bar->SetPosition(0);
        return bar;
    }
    // A timer has no place or tab order, so it skips MakeWidget and is given the form rather than
    // the canvas. It has no handler until Bind.
    TTimer* Make(TTimer* TForm1::*, const ControlDecl& decl) {
        auto* timer = new TTimer(&form_);
        timer->setObjectName(QString::fromLatin1(decl.name));
        // The form's clock changes with the second it shows.
        timer->SetOnTheClock(true);
        return timer;
    }
    TOpenDialog* Make(TOpenDialog* TForm1::*, const ControlDecl& decl) {
        auto* dialog = new TOpenDialog(&form_);
        dialog->setObjectName(QString::fromLatin1(decl.name));
        dialog->SetInitialDir(decl.settings.initialDir);
        return dialog;
    }
    TSaveDialog* Make(TSaveDialog* TForm1::*, const ControlDecl& decl) {
        auto* dialog = new TSaveDialog(&form_);
        dialog->setObjectName(QString::fromLatin1(decl.name));
        dialog->SetDefaultExt(decl.settings.defaultExt);
        return dialog;
    }

    TForm1& form_;
    // Declared tab number and widget, in row order until Finish sorts them.
    std::vector<std::pair<int, QWidget*>> tabStops_;
    std::vector<TLabel*> labels_;
};

// Attaches a handler to the click of a button or the tick of a timer; the
// timer starts counting here.
void Bind(TForm1& form, const ControlDecl& decl) {
    if (decl.handler == nullptr) return;
    // The callback outlives this call, so it copies the handler and refers to the form, which must
    // live as long as the control can fire.
    auto call = [&form, handler = decl.handler](TObject* sender) { (form.*handler)(sender); };
    // The first dereference reads the form's field and the second the control itself, so Create
    // must have filled the field already.
    if (auto* button = std::get_if<TButton * TForm1::*>(&decl.member)) (form.**button)->OnClick = call;
    if (auto* timer = std::get_if<TTimer * TForm1::*>(&decl.member)) (form.**timer)->SetOnTimer(call);
}

}  // namespace

// Meant to run once per form: a second call would create another set of controls and overwrite the
// pointers to the first.
void BuildDeclaredForm(TForm1& form) {
    form.SetCaption(kWindow.caption);
    form.SetWindowFont(QString::fromLatin1(kWindow.fontFamily), kWindow.fontPixelHeight);
    Builder builder(form);
    for (const ControlDecl& decl : kControls) builder.Create(decl);
    builder.Finish();
    form.SetBounds(kWindow.outer.left, kWindow.outer.top, kWindow.outer.width, kWindow.outer.height);
    // Binding is a separate pass because handlers use controls from later rows: Timer1 is the
    // second row, yet its tick writes to Edit3 and Edit4, which would still be null if it were
    // bound as it was created.
    for (const ControlDecl& decl : kControls) Bind(form, decl);
}

}  // namespace tavrolin::ui
