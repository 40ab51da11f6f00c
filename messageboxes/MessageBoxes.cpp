/*
 * Every box goes through answered(), which records it in one process-wide list and then either
 * lets a test responder answer it or builds and runs a modal QMessageBox. ask() wraps answered()
 * so keyboard focus returns where it was. The public helpers differ only in the kind and Extras
 * they pass, and turn the Answer into a bool where they return one. The responder and the record
 * live in one function-local static, so every caller shares them until the program ends.
 */
#include "messageboxes/MessageBoxes.h"

#include "text/MessageTexts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

// Shared by all boxes: set through setResponder(), read by shown().
struct State
{
    MessageBoxes::Responder responder;
    QList<MessageBoxes::Shown> shown;
};

State& state()
{
    static State s;
    return s;
}

// Confirm boxes get a fixed confirm title; the others get the application's display name, or the
// fallback when none is set.
QString title(MessageBoxes::Kind kind)
{
    if (kind == MessageBoxes::Kind::Confirm)
        return MessageTexts::confirmTitle();
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Frontwise") : name;
}

} // namespace

MessageBoxes::Answer MessageBoxes::ask(QWidget* parent, Kind kind, const QString& text,
                                       const Extras& extras)
{
    // Where the desk was before the box: whatever it answers, the keyboard goes back there
    // (the box took it, and the window beneath does not always give it back).
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const Answer answer = answered(parent, kind, text, extras);
    // Focus goes back only if the earlier widget still exists (the QPointer is null once it is
    // deleted), can take focus, and the box has not already handed focus back to it.
    if (focus && focus->isVisible() && focus->isEnabled() && focus != QApplication::focusWidget()) {
        focus->activateWindow();
        focus->setFocus(Qt::OtherFocusReason);
    }
    return answer;
}

MessageBoxes::Answer MessageBoxes::answered(QWidget* parent, Kind kind, const QString& text,
                                            const Extras& extras)
{
    State& s = state();
    // The box is recorded before the responder check, so shown() lists real boxes too; the list
    // only grows until clearShown().
    s.shown.append({kind, text, extras.choice, extras.details, extras.okText, extras.noByDefault});
    const QString& choice = extras.choice;
    const bool choiceFirst = extras.choiceFirst;
    const bool noByDefault = extras.noByDefault;
    const QString& details = extras.details;
    // The responder gets the entry just recorded, and no widget is created at all.
    if (s.responder)
        return s.responder(s.shown.constLast());

    // A hidden parent (the splash after start-up) would leave the box without an owner on
    // screen; the window the user is looking at owns it instead.
    if (!parent || !parent->isVisible())
        parent = QApplication::activeWindow();
    QMessageBox box(parent);
    box.setWindowTitle(title(kind));
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    box.setDetailedText(details);
    switch (kind) {
    case Kind::Plain:
        box.setIcon(QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Kind::Confirm:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(noByDefault ? QMessageBox::No : QMessageBox::Yes);
        break;
    case Kind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    if (!extras.okText.isEmpty())
        box.button(QMessageBox::Ok)->setText(extras.okText);
    QPushButton* further = nullptr;
    if (!choice.isEmpty()) {
        // The extra button sits beside the standard ones; setting Escape to OK makes dismissing
        // the box never count as the choice.
        further = box.addButton(choice, QMessageBox::AcceptRole);
        // Escape and the close button keep to OK, as without the choice.
        box.setEscapeButton(QMessageBox::Ok);
        if (choiceFirst)
            box.setDefaultButton(further);
    }
    const int pressed = box.exec();
    // exec() does not return a standard button for an added one, so the clicked button is checked
    // first; otherwise a pressed choice would fall through to Closed.
    if (further && box.clickedButton() == further)
        return Answer::Choice;
    switch (pressed) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        // Any other result, such as a box closed without a standard button, becomes Closed, which
        // confirm() treats as no.
        return Answer::Closed;
    }
}

MessageBoxes::Answer MessageBoxes::ask(QWidget* parent, Kind kind, const QString& text)
{
    return ask(parent, kind, text, Extras());
}

void MessageBoxes::plain(QWidget* parent, const QString& text)
{
    ask(parent, Kind::Plain, text);
}

bool MessageBoxes::plainWithChoice(QWidget* parent, const QString& text, const QString& choice)
{
    // Extras in field order: the choice text, choiceFirst false so OK stays the default,
    // noByDefault false, and no details.
    return ask(parent, Kind::Plain, text, {choice, false, false, {}}) == Answer::Choice;
}

bool MessageBoxes::confirm(QWidget* parent, const QString& text)
{
    return ask(parent, Kind::Confirm, text) == Answer::Yes;
}

bool MessageBoxes::confirmNoByDefault(QWidget* parent, const QString& text)
{
    // Only noByDefault is set, so Enter presses No and returns false.
    return ask(parent, Kind::Confirm, text, {{}, false, true, {}}) == Answer::Yes;
}

void MessageBoxes::error(QWidget* parent, const QString& text)
{
    ask(parent, Kind::Error, text);
}

bool MessageBoxes::errorWithChoice(QWidget* parent, const QString& text, const QString& choice,
                                   bool choiceFirst, const QString& details, const QString& okText)
{
    // All five Extras fields are passed through; only a press on the choice button returns true.
    return ask(parent, Kind::Error, text, {choice, choiceFirst, false, details, okText}) ==
           Answer::Choice;
}

void MessageBoxes::error(QWidget* parent, const QString& text, const QString& details)
{
    ask(parent, Kind::Error, text, {{}, false, false, details});
}

void MessageBoxes::setResponder(Responder responder)
{
    // Replaces any earlier responder; until clearResponder(), answered() shows no real box.
    state().responder = std::move(responder);
}

void MessageBoxes::clearResponder()
{
    state().responder = nullptr;
}

const QList<MessageBoxes::Shown>& MessageBoxes::shown()
{
    return state().shown;
}

void MessageBoxes::clearShown()
{
    state().shown.clear();
}
