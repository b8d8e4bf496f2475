/*
 * Declares the designer's properties panel, a widget that shows one of three pages in a stack: one
 * for objects, one for bands and one for the page, each made by its own build function. Its editor
 * widgets are kept as members, grouped by the page they belong to. The three edit helpers each
 * take a text and a function that changes an Object, a Band or the Page.
 */
#pragma once

#include "report/designer/designdocument.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace report::designer {

// Edits what is selected: the objects, a band, or else the page. Each edit is one undo step;
// with several objects selected, a changed value goes to all of them.
class PropertiesPanel : public QWidget
{
    Q_OBJECT
public:
    PropertiesPanel(DesignDocument *doc, const QStringList &dataSetNames, QWidget *parent = nullptr);
    void editText(); // puts the cursor into the selected object's text

protected:
    // Follows Qt's filter rule: returning true stops the event before it reaches the watched
    // object.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildObjectPage();
    QWidget *buildBandPage();
    QWidget *buildPagePage();
    void refresh();
    // Takes a text for the step and a change that is applied to each selected object, so a single
    // change covers a multi-selection.
    void editObjects(const QString &text, const std::function<void(Object &)> &edit);
    void editBand(const QString &text, const std::function<void(Band &)> &edit);
    void editPage(const QString &text, const std::function<void(Page &)> &edit);
    void setGeometryFromEditors();
    void pickColor(bool fill);

    DesignDocument *m_doc;
    QStringList m_dataSetNames;
    bool m_updating = false;
    QLabel *m_title;
    QStackedWidget *m_stack;

    // object
    QLineEdit *m_name;
    QDoubleSpinBox *m_left, *m_top, *m_width, *m_height;
    QPlainTextEdit *m_text;
    QComboBox *m_fontName;
    QDoubleSpinBox *m_fontSize;
    QCheckBox *m_bold, *m_italic, *m_underline;
    QPushButton *m_fontColor, *m_fillColor;
    QCheckBox *m_noFill;
    QComboBox *m_hAlign, *m_vAlign;
    QCheckBox *m_wordWrap;
    QCheckBox *m_frameLeft, *m_frameRight, *m_frameTop, *m_frameBottom;
    QDoubleSpinBox *m_frameWidth;
    QComboBox *m_formatKind;
    QLineEdit *m_formatStr;
    QCheckBox *m_visible, *m_printable;
    QList<QWidget *> m_textOnly;

    // band
    QComboBox *m_bandKind;
    QLineEdit *m_bandName;
    QDoubleSpinBox *m_bandHeight;
    QComboBox *m_bandDataSet;
    QLineEdit *m_bandCondition;
    QSpinBox *m_bandRows;
    QCheckBox *m_bandNewPage, *m_bandVisible;

    // page
    QComboBox *m_paper;
    QDoubleSpinBox *m_paperWidth, *m_paperHeight;
    QComboBox *m_orientation;
    QDoubleSpinBox *m_marginLeft, *m_marginRight, *m_marginTop, *m_marginBottom;
    QCheckBox *m_printScan;
    QDoubleSpinBox *m_scanX, *m_scanY, *m_scanWidth;
};

} // namespace report::designer
