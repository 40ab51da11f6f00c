#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWidget;

// Every message box the program shows goes through here: plain (no icon, OK), confirm
// (Yes/No) and error (OK). Tests install a responder that answers in advance, so no box
// blocks, and read back what would have been shown.
class MessageBoxes
{
public:
    enum class Kind
    {
        Plain,
        Confirm,
        Error
    };
    enum class Answer
    {
        Ok,
        Yes,
        No,
        Closed,
        Choice // the box's one further way on (errorWithChoice)
    };

    struct Shown
    {
        Kind kind;
        QString text;
        QString choice = {}; // the further button's text; empty for none
    };

    static void plain(QWidget* parent, const QString& text);
    // True only when the user answers Yes; No or closing the box count as no.
    static bool confirm(QWidget* parent, const QString& text);
    static void error(QWidget* parent, const QString& text);
    // An error box that also offers one way on, a button with `choice` as its text beside OK
    // (the default when `choiceFirst`): true only when that button is pressed.
    static bool errorWithChoice(QWidget* parent, const QString& text, const QString& choice,
                                bool choiceFirst);

    using Responder = std::function<Answer(const Shown&)>;
    // While a responder is set, boxes are recorded and answered by it instead of shown.
    static void setResponder(Responder responder);
    static void clearResponder();
    static const QList<Shown>& shown();
    static void clearShown();

private:
    static Answer ask(QWidget* parent, Kind kind, const QString& text,
                      const QString& choice = QString(), bool choiceFirst = false);
};
