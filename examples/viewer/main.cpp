// swivex-viewer [picture]: open a picture, turn it with a slider, a spin box, the mouse or
// the arrow keys, and try the display flags.
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "widget/swivex_widget.h"

namespace {

// A check box that shows one of the widget's boolean properties and sets it.
QCheckBox* FlagBox(const char* text, SwivexWidget* swivex, const char* property) {
    auto* box = new QCheckBox(QString::fromUtf8(text));
    box->setChecked(swivex->property(property).toBool());
    QObject::connect(box, &QCheckBox::toggled, swivex,
                     [swivex, property](bool on) { swivex->setProperty(property, on); });
    return box;
}

// "Pictures (*.jpg *.jpeg ...)" with every kind the widget reads, then all files.
QString PictureFilter() {
    QStringList masks;
    for (const QString& suffix : SwivexWidget::pictureFileSuffixes()) {
        masks << QStringLiteral("*.") + suffix;
    }
    return QStringLiteral("Pictures (%1);;All files (*)").arg(masks.join(u' '));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Swivex Viewer"));

    auto* swivex = new SwivexWidget;
    swivex->setInteractive(true);
    swivex->setMinimumSize(200, 200);
    QObject::connect(swivex, &SwivexWidget::errorOccurred, &window, [&window](const QString& message) {
        QMessageBox::critical(&window, QStringLiteral("Swivex Viewer"), message);
    });

    auto* open = new QPushButton(QStringLiteral("Open picture..."));
    QObject::connect(open, &QPushButton::clicked, &window, [&window, swivex] {
        const QString path = QFileDialog::getOpenFileName(&window, QStringLiteral("Open picture"), QString(),
                                                          PictureFilter());
        if (!path.isEmpty()) {
            swivex->loadPicture(path);
        }
    });

    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(-180, 180);
    auto* spin = new QDoubleSpinBox;
    spin->setRange(-36000, 36000);
    spin->setDecimals(1);
    spin->setSuffix(QStringLiteral("\u00B0"));
    QObject::connect(slider, &QSlider::valueChanged, swivex,
                     [swivex](int degrees) { swivex->setAngle(degrees); });
    QObject::connect(spin, &QDoubleSpinBox::valueChanged, swivex, &SwivexWidget::setAngle);
    // Every change of the angle, by slider, spin box, mouse or keys, shows in both.
    QObject::connect(swivex, &SwivexWidget::angleChanged, &window, [slider, spin](double degrees) {
        const QSignalBlocker quietSlider(slider), quietSpin(spin);
        slider->setValue(static_cast<int>(std::lround(std::remainder(degrees, 360.0))));
        spin->setValue(degrees);
    });

    auto* controls = new QVBoxLayout;
    controls->addWidget(open);
    controls->addWidget(slider);
    controls->addWidget(spin);
    controls->addWidget(FlagBox("Stretch", swivex, "stretch"));
    controls->addWidget(FlagBox("Proportional", swivex, "proportional"));
    controls->addWidget(FlagBox("Center", swivex, "center"));
    controls->addWidget(FlagBox("Unique size", swivex, "uniqueSize"));
    controls->addWidget(FlagBox("Transparent", swivex, "transparent"));
    controls->addStretch();

    auto* layout = new QHBoxLayout(&window);
    layout->addLayout(controls);
    layout->addWidget(swivex, 1);

    if (argc > 1) {
        swivex->loadPicture(QString::fromLocal8Bit(argv[1]));
    }
    window.resize(640, 420);
    window.show();
    return QApplication::exec();
}
