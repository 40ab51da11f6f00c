#include "screens/FindBox.h"

#include "text/LookupTexts.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

FindBox::FindBox(QLineEdit* box, QAbstractItemView* list) : QObject(box), m_box(box), m_list(list)
{
    m_box->installEventFilter(this);
    m_list->installEventFilter(this);
    // The clear button Qt adds is otherwise an unnamed button to a screen reader.
    if (auto* clear = m_box->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setText(LookupTexts::clearSearch());
    // A list is shown anew (narrowed, or filled by a search in the background) by a reset: the
    // top line of what was found is then the one Enter opens, chosen where the eye sees it.
    // Queued: the screen's own handlers of the reset (its details, its count) go first.
    connect(m_list->model(), &QAbstractItemModel::modelReset, this, &FindBox::chooseTopLine,
            Qt::QueuedConnection);
}

void FindBox::setCountLabel(QLabel* label)
{
    m_count = label;
}

void FindBox::showCount(const QString& text)
{
    if (m_count)
        m_count->setText(text);
    // Announced where the desk is: a label beside the list is read only when looked for.
    if (m_box->accessibleDescription() != text)
        m_box->setAccessibleDescription(text);
}

bool FindBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        if (watched == m_box && boxKey(event))
            return true;
        if (watched == m_list && listKey(event))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

bool FindBox::boxKey(QEvent* event)
{
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Escape:
        // An empty box has nothing to undo: Esc goes on to the screen.
        if (m_box->text().isEmpty())
            return false;
        m_box->clear();
        return true;
    case Qt::Key_Down:
        enterList();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        openLine();
        return true;
    default:
        return false;
    }
}

bool FindBox::listKey(QEvent* event)
{
    auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl and Alt keys are the list's shortcuts (copy, pin), never something typed.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    const bool typed = key->key() == Qt::Key_Backspace ||
                       (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace());
    if (!typed || !m_box->isEnabled())
        return false;
    m_box->setFocus(Qt::OtherFocusReason);
    m_box->deselect();
    m_box->end(false);
    QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                    ushort(key->count()));
    QApplication::sendEvent(m_box, &again);
    return true;
}

void FindBox::enterList()
{
    m_list->setFocus(Qt::TabFocusReason);
    const QAbstractItemModel* model = m_list->model();
    if (!model || model->rowCount() == 0 || m_list->selectionModel()->hasSelection())
        return;
    // Chosen as a keyboard move chooses it: selected and current together.
    m_list->setCurrentIndex(model->index(0, 0));
}

void FindBox::openLine()
{
    const QAbstractItemModel* model = m_list->model();
    if (!model || model->rowCount() == 0)
        return;
    if (!m_list->selectionModel()->hasSelection())
        m_list->setCurrentIndex(model->index(0, 0));
    // Opened as Enter in the list opens it, from there, where the desk goes on.
    m_list->setFocus(Qt::OtherFocusReason);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(m_list, &enter);
}

void FindBox::chooseTopLine()
{
    const QAbstractItemModel* model = m_list->model();
    if (m_box->text().trimmed().isEmpty() || !model || model->rowCount() == 0 ||
        m_list->selectionModel()->hasSelection())
        return;
    // Chosen without taking the focus from the box, where the desk is typing.
    m_list->selectionModel()->setCurrentIndex(
        model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_list->scrollTo(model->index(0, 0));
}
