// The program takes no arguments: everything it needs is found beside it.
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return 0;
}
