// The yardstick of bench/memory.sh: a bare Qt Widgets window of the hub's size, with
// nothing in it, that stays up until it is ended.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("bare window");
    // The hub's outer size: 12405 x 10110 twips at 15 twips to a pixel.
    window.resize(827, 674);
    window.show();
    return app.exec();
}
