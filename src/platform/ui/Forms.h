// The registry of the program's windows: one instance per window class, created on first use and
// known by its window name ("frmMain"). A window that closes (close(), its title bar, unload) leaves
// the registry at once and is deleted later, so its next use builds it afresh; one deleted elsewhere
// drops out by itself. A dialog that only finishes (accept, reject, Esc) stays loaded, hidden.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <type_traits>

namespace ui {

class Forms
{
public:
    // The window's one instance, created (parentless, objectName = window name) when not loaded.
    template <class T> static T* get();

    template <class T> static bool isLoaded() { return find(windowName<T>()) != nullptr; }

    // Closes the window (an MDI child through its sub-window). The window's closeEvent may refuse,
    // as the original's unload could be cancelled: then it stays loaded and the result is false.
    // Otherwise it leaves the registry at once and is deleted later, so it may unload itself from
    // its own handlers.
    template <class T> static bool unload() { return unload(windowName<T>()); }
    static bool unload(const QString& name);

    // Names compare without regard to case, as window names did.
    static QWidget* find(const QString& name);
    // The loaded windows' names, in the order they were loaded.
    static QStringList loaded();
    // Unloads every window, the latest loaded first; true when none refused.
    static bool unloadAll();
    // Test teardown: deletes every registered window at once, without close events.
    static void destroyAll();

    // The window name: T::windowName() when the class has one (names a C++ class cannot carry),
    // else the class name without its namespace.
    template <class T> static QString windowName();

private:
    static void add(const QString& name, QWidget* window);
};

template <class T> QString Forms::windowName()
{
    static_assert(std::is_base_of_v<QWidget, T>, "a window is a QWidget");
    if constexpr (requires { T::windowName(); }) {
        return QString(T::windowName());
    } else {
        static_assert(
            QtPrivate::HasQ_OBJECT_Macro<T>::Value, "a window class needs Q_OBJECT or windowName()");
        const QString className = QString::fromUtf8(T::staticMetaObject.className());
        const qsizetype cut = className.lastIndexOf(QLatin1String("::"));
        return cut < 0 ? className : className.mid(cut + 2);
    }
}

template <class T> T* Forms::get()
{
    const QString name = windowName<T>();
    if (QWidget* window = find(name)) {
        if (T* typed = dynamic_cast<T*>(window)) return typed;
        qFatal("Forms: two window classes share the name %s", qUtf8Printable(name));
    }
    T* window = new T();
    window->setObjectName(name);
    add(name, window);
    return window;
}

} // namespace ui
