#pragma once

#include "messageboxes/Failure.h"
#include "messageboxes/MessageBoxes.h"
#include "text/MessageTexts.h"

#include <QString>
#include <QWidget>
#include <exception>
#include <utility>

// Runs an event handler so that a failure inside it ends that handler, shows its text in an
// error box and leaves the program running. No exception may escape into Qt's event loop.
namespace HandlerGuard {

void report(QWidget* parent, const QString& text);

template <typename Action> void run(QWidget* parent, Action&& action)
{
    try {
        std::forward<Action>(action)();
    } catch (const Failure& failure) {
        report(parent, failure.message());
    } catch (const std::exception& e) {
        report(parent, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        report(parent, MessageTexts::unexpectedError());
    }
}

// A slot for connect(): guard(this, &TfrmX::btnViewClick). Signal arguments are dropped.
template <typename Form> auto guard(Form* form, void (Form::*handler)())
{
    return [form, handler](auto&&...) { run(form, [&] { (form->*handler)(); }); };
}

} // namespace HandlerGuard
