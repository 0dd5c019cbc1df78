#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/ui/MessageBoxes.h"

namespace tolvane::platform {

// The test double: answers are taken from a queue; when it is empty the default answer is
// given if the box offers it, otherwise the box's first button (OK or Yes).
class ScriptedMessageBoxes : public MessageBoxes {
  public:
    MsgAnswer show(const std::string& text, const std::string& title, MsgButtons buttons,
                   MsgIcon icon) override;

    void queueAnswer(MsgAnswer a) { answers_.push_back(a); }
    void setDefaultAnswer(MsgAnswer a) { default_ = a; }
    const std::vector<MessageBoxRecord>& shown() const { return shown_; }
    const MessageBoxRecord& last() const { return shown_.back(); }
    void clear() { shown_.clear(); }
    int pendingAnswers() const { return static_cast<int>(answers_.size()); }

  private:
    std::deque<MsgAnswer> answers_;
    MsgAnswer default_ = MsgAnswer::OK;
    std::vector<MessageBoxRecord> shown_;
};

}  // namespace tolvane::platform
