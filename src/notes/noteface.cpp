/*
 * Builds the shared face of the note windows: a white NoteFace whose inner NotePicture paints the
 * blank note from an SVG resource, with editors and captions placed on it at fixed pixel positions
 * and fonts sized from points at 96 dpi. KeyPreview installs an application-wide event filter so a
 * window's handler sees key presses for its widgets before they do.
 */
#include "noteface.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>

namespace {

const QSize PictureSize(783, 522);
constexpr int Border = 5;
constexpr int EditorHeight = 21;

// Drawn from the vector picture at every paint, so it stays sharp at any screen scale.
class NotePicture : public QWidget
{
public:
    explicit NotePicture(QWidget *parent)
        : QWidget(parent)
        , m_picture(QStringLiteral(":/notes/senet_form.svg"), this)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Centred at its fixed size: for the note window's 793 x 531 face the canvas is 783 x 521,
        // giving at = (0, 0), since (521 - 522) / 2 truncates to 0.
        const QPoint at((width() - PictureSize.width()) / 2, (height() - PictureSize.height()) / 2);
        m_picture.render(&p, QRectF(at, PictureSize));
    }

private:
    QSvgRenderer m_picture;
};

} // namespace

int pointsToPixels(int points)
{
    // Rounds to the nearest pixel at 96 dpi: 8 points gives (768 + 36) / 72 = 11, 10 points gives
    // 996 / 72 = 13.
    return (points * 96 + 36) / 72;
}

NoteFace::NoteFace(const QSize &size, QWidget *parent)
    : QWidget(parent)
{
    Q_INIT_RESOURCE(notes); // the linker drops a static library's pictures nobody refers to
    setFixedSize(size);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    m_canvas = new NotePicture(this);
    // The canvas lies inside the 5-pixel white border; placed editors and labels are positioned
    // relative to it.
    m_canvas->setGeometry(rect().adjusted(Border, Border, -Border, -Border));
}

void NoteFace::place(QWidget *editor, int left, int top, int width, bool bold)
{
    editor->setParent(m_canvas);
    editor->setGeometry(left, top, width, EditorHeight);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pointsToPixels(8));
    f.setBold(bold);
    editor->setFont(f);
    // Line editors paint with Base, drop-down lists with Button.
    QPalette p = editor->palette();
    const QColor yellow(254, 213, 71);
    p.setColor(QPalette::Base, yellow);
    p.setColor(QPalette::Button, yellow);
    editor->setPalette(p);
    editor->setAutoFillBackground(true);
}

QLabel *NoteFace::addLabel(const QString &text, int left, int top, int pointSize)
{
    auto *label = new QLabel(text, m_canvas);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(pointsToPixels(pointSize));
    f.setBold(true);
    f.setItalic(true);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(p);
    label->move(left, top);
    label->adjustSize();
    return label;
}

KeyPreview::KeyPreview(QWidget *window, std::function<bool(QKeyEvent *)> handler)
    : QObject(window)
    , m_window(window)
    , m_handler(std::move(handler))
{
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses to widgets of this window reach the handler; those to any other top-level
    // window, pop-ups included, pass on.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    if (static_cast<QWidget *>(watched)->window() != m_window)
        return false;
    return m_handler(static_cast<QKeyEvent *>(event));
}
