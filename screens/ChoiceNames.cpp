/*
 * Installs an accessibility factory that wraps Qt's own interface for each QComboBox in
 * NamedChoice. NamedChoice forwards every call to that interface except the request for the Name
 * text. The factory asks Qt for the base interface itself, with a flag set so that Qt's call back
 * into this factory returns nothing and the later factories answer instead. install() registers
 * the factory only on its first call.
 */
#include "screens/ChoiceNames.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

namespace {

// The label whose buddy the widget is, by its words without the accelerator and the colon.
QString labelWords(const QWidget* widget)
{
    // Only labels in the widget's window are searched, and the first one whose buddy is this
    // widget wins.
    const QWidget* window = widget->window();
    const auto labels = window->findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        if (label->buddy() == widget) {
            QString words = label->text();
            words.remove(QLatin1Char('&'));
            // For example, "&Security:" becomes "Security": ampersands go, spaces are trimmed,
            // then a trailing colon is removed.
            return words.trimmed().remove(QRegularExpression(QStringLiteral(":$")));
        }
    }
    return QString();
}

// Qt's own interface for the drop-down in every respect but its name.
class NamedChoice : public QAccessibleInterface
{
public:
    NamedChoice(QComboBox* choice, QAccessibleInterface* base) : m_choice(choice), m_base(base) {}

    // The interface stops being valid once the combo box is destroyed, because QPointer then holds
    // null.
    bool isValid() const override { return m_choice && m_base->isValid(); }
    QObject* object() const override { return m_choice; }
    QWindow* window() const override { return m_base->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        return m_base->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return m_base->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return m_base->childAt(x, y); }
    QAccessibleInterface* parent() const override { return m_base->parent(); }
    QAccessibleInterface* child(int index) const override { return m_base->child(index); }
    int childCount() const override { return m_base->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return m_base->indexOfChild(child);
    }
    QString text(QAccessible::Text t) const override
    {
        // The combo box's own accessible name comes first, then its label's words, then whatever
        // Qt's interface gives.
        if (t == QAccessible::Name && m_choice) {
            const QString named = m_choice->accessibleName();
            if (!named.isEmpty())
                return named;
            const QString label = labelWords(m_choice);
            if (!label.isEmpty())
                return label;
        }
        // Every other text comes from Qt's interface, and so does the Name when neither source
        // above has words.
        return m_base->text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override { m_base->setText(t, text); }
    QRect rect() const override { return m_base->rect(); }
    QAccessible::Role role() const override { return m_base->role(); }
    QAccessible::State state() const override { return m_base->state(); }
    QColor foregroundColor() const override { return m_base->foregroundColor(); }
    QColor backgroundColor() const override { return m_base->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return m_base->interface_cast(type);
    }

private:
    QPointer<QComboBox> m_choice;
    QAccessibleInterface* m_base; // Qt's own, kept (and deleted) by Qt's cache
};

// Set only while this factory asks Qt for the base interface.
bool g_makingBase = false;

QAccessibleInterface* namedChoice(const QString& className, QObject* object)
{
    // While the flag is set this returns null, so the query below does not come back here and
    // recurse without end.
    if (g_makingBase || className != QLatin1String("QComboBox"))
        return nullptr;
    auto* choice = qobject_cast<QComboBox*>(object);
    if (!choice)
        return nullptr;
    // Qt's own interface, made by the factories after this one.
    g_makingBase = true;
    QAccessibleInterface* base = QAccessible::queryAccessibleInterface(object);
    g_makingBase = false;
    // When Qt has no interface for the object, no wrapper is made.
    return base ? new NamedChoice(choice, base) : nullptr;
}

} // namespace

namespace ChoiceNames {

void install()
{
    // A static initialised by a lambda runs the installation exactly once, even when install() is
    // called again or from several threads.
    static const bool installed = [] {
        QAccessible::installFactory(namedChoice);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace ChoiceNames
