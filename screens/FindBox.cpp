#include "screens/FindBox.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>

FindBox::FindBox(QLineEdit* box, QAbstractItemView* list) : QObject(box), m_box(box), m_list(list)
{
    m_box->installEventFilter(this);
}

bool FindBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_box || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
        return QObject::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Escape:
        m_box->clear();
        return true;
    case Qt::Key_Down:
        enterList();
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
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
