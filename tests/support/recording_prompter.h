#pragma once
// A prompter that answers without showing anything and records what it was
// asked, so that tests can check every box and dialog of the program.

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "hex.h"
#include "tavrolin/widgets/prompts.h"

namespace tavrolin::testing {

struct Box {
    std::string text;
    std::string caption;
    unsigned flags = 0;
    friend bool operator==(const Box&, const Box&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Box& box) {
        return out << "{text \"" << box.text << "\", caption \"" << box.caption << "\", flags 0x" << std::hex
                   << box.flags << std::dec << "}";
    }
};

class RecordingPrompter final : public toolkit::Prompter {
public:
    RecordingPrompter() { toolkit::SetPrompter(this); }
    ~RecordingPrompter() override { toolkit::SetPrompter(nullptr); }
    RecordingPrompter(const RecordingPrompter&) = delete;
    RecordingPrompter& operator=(const RecordingPrompter&) = delete;

    int MessageBox(std::string_view text, std::string_view caption, unsigned flags,
                   const toolkit::TAnswerTexts& answers) override {
        boxes.push_back({std::string(text), std::string(caption), flags});
        if ((flags & 0x0F) == toolkit::MB_YESNOCANCEL) questionAnswers = answers;
        if (whileBoxOpen) whileBoxOpen();
        if (boxAnswers.empty()) return toolkit::IDOK;
        const int answer = boxAnswers.front();
        boxAnswers.pop_front();
        return answer;
    }
    std::optional<std::string> OpenFileName(const toolkit::FileDialogRequest& request) override {
        return Answer(openRequests, request);
    }
    std::optional<std::string> SaveFileName(const toolkit::FileDialogRequest& request) override {
        return Answer(saveRequests, request);
    }

    std::vector<Box> boxes;
    // How the last box with three answers worded them.
    toolkit::TAnswerTexts questionAnswers;
    // Answers of the boxes in turn; none left means OK.
    std::deque<int> boxAnswers;
    std::function<void()> whileBoxOpen;
    // Answers of the dialogs in turn; none left means cancel.
    std::deque<std::optional<std::string>> dialogAnswers;
    std::vector<toolkit::FileDialogRequest> openRequests;
    std::vector<toolkit::FileDialogRequest> saveRequests;

private:
    std::optional<std::string> Answer(std::vector<toolkit::FileDialogRequest>& requests,
                                      const toolkit::FileDialogRequest& request) {
        requests.push_back(request);
        if (dialogAnswers.empty()) return std::nullopt;
        std::optional<std::string> answer = dialogAnswers.front();
        dialogAnswers.pop_front();
        return answer;
    }
};

}  // namespace tavrolin::testing
