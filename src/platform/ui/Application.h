// The program's application object. A step of the operator's that runs out of memory ends with that
// step: every event reaches its window through here, so whatever window, dialog, list or print the
// step was in, the operator is told and the window stays as the step left it.
#pragma once

#include <QApplication>
#include <functional>

namespace ui {

class Application : public QApplication
{
public:
    Application(int& argc, char** argv);

    // What tells the operator that memory ran out; set up with the program's other services. Until
    // then a plain box says it.
    static void setOutOfMemoryNotice(std::function<void()> notice);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace ui
