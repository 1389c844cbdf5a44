#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brevanta"));
    QWidget window;
    window.setMinimumSize(360, 550);
    window.setStyleSheet(QStringLiteral("background-color: #0F172A;"));
    window.show();
    return app.exec();
}
