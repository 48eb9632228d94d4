// The message box of the suite's Windows programs: a modal box with the program's
// title, text, icon and buttons.  When the environment variable SUITE_BATCH is set the
// box is not shown: "title: text" goes to standard error and the default answer is
// returned, so that every Windows program runs from a script or a test without a person.
#pragma once

#include <QString>

class QWidget;

namespace suite::win {

enum class Icon { None, Information, Warning, Question, Stop };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

// True when SUITE_BATCH is set.
bool batch_mode();

// The width a window needs for its title bar to show `title` whole: the text in the
// title font with room for the window menu and the three caption buttons.
int title_bar_width(const QString& title);

// Shows the box owned by `parent` (may be null) and returns the button pressed.  The
// default answer (the button Enter presses, and the answer in batch mode) is the first
// button of `buttons` unless `default_answer` names another of them.  Closing the box
// answers Cancel where there is one, else the default.
Answer message_box(QWidget* parent, const QString& title, const QString& text, Icon icon = Icon::None,
                   Buttons buttons = Buttons::Ok, Answer default_answer = Answer::Ok);

}  // namespace suite::win
