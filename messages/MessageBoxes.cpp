/*
 * Each box goes through ask(), which appends it to one process-wide record, then either lets a
 * test responder answer it or shows a modal QMessageBox and maps the pressed standard button to an
 * Answer. The responder and the record share one function-local static, so tests can answer and
 * inspect boxes without widgets. The public helpers only choose the kind and the extra arguments.
 */
#include "messages/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace {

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

QString title(MessageBoxes::Kind kind)
{
    if (kind == MessageBoxes::Kind::Confirm)
        return QStringLiteral("Confirm");
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Frontwise") : name;
}

} // namespace

MessageBoxes::Answer MessageBoxes::ask(QWidget* parent, Kind kind, const QString& text,
                                       bool noByDefault, const QString& details)
{
    State& s = state();
    // The box is recorded before the responder check, so real boxes are listed too, until
    // clearShown().
    s.shown.append({kind, text, details});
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
    // exec() returns the standard button pressed; anything else becomes Closed.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        return Answer::Closed;
    }
}

void MessageBoxes::plain(QWidget* parent, const QString& text)
{
    ask(parent, Kind::Plain, text);
}

bool MessageBoxes::confirm(QWidget* parent, const QString& text)
{
    return ask(parent, Kind::Confirm, text) == Answer::Yes;
}

bool MessageBoxes::confirmNoByDefault(QWidget* parent, const QString& text)
{
    // true makes No the default button, so Enter answers no.
    return ask(parent, Kind::Confirm, text, true) == Answer::Yes;
}

void MessageBoxes::error(QWidget* parent, const QString& text)
{
    ask(parent, Kind::Error, text);
}

void MessageBoxes::error(QWidget* parent, const QString& text, const QString& details)
{
    // false leaves the default as it was, since an error box has only OK; details go behind the
    // Details button.
    ask(parent, Kind::Error, text, false, details);
}

void MessageBoxes::setResponder(Responder responder)
{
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
