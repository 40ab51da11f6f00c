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
        // What the box keeps under "Show Details...": a driver's or server's own words.
        QString details = {};
        // OK's own words, where it says more than OK (errorWithChoice); empty: "OK".
        QString okText = {};
        // A question whose default button (Enter) is No.
        bool noByDefault = false;
    };

    static void plain(QWidget* parent, const QString& text);
    // A plain box that also offers one way on, a button with `choice` as its text beside OK
    // (which stays the default): true only when that button is pressed.
    static bool plainWithChoice(QWidget* parent, const QString& text, const QString& choice);
    // True only when the user answers Yes; No or closing the box count as no.
    static bool confirm(QWidget* parent, const QString& text);
    // As confirm, with No as the button Enter presses: for a question where a hasty Yes loses
    // something.
    static bool confirmNoByDefault(QWidget* parent, const QString& text);
    static void error(QWidget* parent, const QString& text);
    // An error box that also offers one way on, a button with `choice` as its text beside OK
    // (the default when `choiceFirst`): true only when that button is pressed. `details` as
    // for error(); `okText`, when given, says what OK does instead ("Carry on without it").
    static bool errorWithChoice(QWidget* parent, const QString& text, const QString& choice,
                                bool choiceFirst, const QString& details = QString(),
                                const QString& okText = QString());
    // An error box with `details` behind its Details button (none when empty).
    static void error(QWidget* parent, const QString& text, const QString& details);

    using Responder = std::function<Answer(const Shown&)>;
    // While a responder is set, boxes are recorded and answered by it instead of shown.
    static void setResponder(Responder responder);
    static void clearResponder();
    static const QList<Shown>& shown();
    static void clearShown();

private:
    // What a box may have beside its kind and text.
    struct Extras
    {
        QString choice = {};      // a further button beside OK; empty for none
        bool choiceFirst = false; // that button is the default
        bool noByDefault = false; // a question's default answer is No
        QString details = {};     // behind the Details button; empty for none
        QString okText = {};      // OK's own words; empty: "OK"
    };
    static Answer ask(QWidget* parent, Kind kind, const QString& text, const Extras& extras);
    static Answer answered(QWidget* parent, Kind kind, const QString& text, const Extras& extras);
    static Answer ask(QWidget* parent, Kind kind, const QString& text);
};
