#pragma once
// Keys as window code and control hosts see them: the classic virtual-key numbers (65 'A',
// 13 Enter, 112 F1 ...) and the shift mask (1 Shift, 2 Ctrl, 4 Alt).
#include <QString>
#include <Qt>

namespace tolvane::ui {

// The key code of a Qt key; 0 for a key that has no code. A key without a code that types a
// character (a letter of another layout) still reaches the text box, and its
// KeyPress carries the character.
int keyCodeOf(int qtKey);
// Whether a key event's text is a character that a text box takes.
bool typesCharacter(const QString& text);
// The shift mask of Qt's keyboard modifiers.
int shiftOf(Qt::KeyboardModifiers m);

}  // namespace tolvane::ui
