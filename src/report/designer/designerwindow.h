#pragma once

#include "report/designer/designdocument.h"
#include "report/designer/designer.h"

#include <QMainWindow>

class QComboBox;
class QLabel;

namespace report::designer {

class DesignView;
class FieldList;
class ObjectList;
class PropertiesPanel;

// The designer's window: the page in the middle, the fields on the left, the properties on the
// right. Its commands call the document; its dialogs only ask.
class DesignerWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit DesignerWindow(const DesignerSources &sources, QWidget *parent = nullptr);

    // Throws AppError for a file that is not a template; a missing file starts a new report.
    void open(const QString &path);
    // False when writing failed; the message has been shown.
    bool save();
    bool saveAs(const QString &path);
    bool savedOnce() const { return m_savedOnce; }

    // The report as the preview prepares it: the template being designed over the current data.
    void fillReport(Report &report) const;
    void preview();
    // Once shown: the whole width of the paper, as the preview opens, unless a zoom was kept.
    void fitPageWidthUnlessKept();

    DesignDocument *document() { return &m_doc; }
    DesignView *view() const { return m_view; }
    FieldList *fieldList() const { return m_fields; }
    ObjectList *objectList() const { return m_objects; }
    PropertiesPanel *properties() const { return m_properties; }
    QAction *action(const QString &name) const; // by object name, for the window's tests

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildActions();
    void restoreSettings();
    void storeSettings() const;
    void updateTitle();
    void updateActions();
    void onSaveAs();
    void onAddPicture();
    void onAddScan();
    void onPlaceScan();
    void onAddBand();
    void onBandPerRow();
    void onMarksPicked(const QPointF &seen1, const QPointF &seen2);
    void copy();
    void paste();
    void refreshPages();
    void refreshPrinted();

    DesignerSources m_sources;
    DesignDocument m_doc;
    DesignView *m_view;
    FieldList *m_fields;
    ObjectList *m_objects = nullptr;
    QComboBox *m_gridStepBox = nullptr;
    std::optional<Object> m_format; // taken by "Biçimi Al"
    PropertiesPanel *m_properties;
    QComboBox *m_zoomBox = nullptr;
    QComboBox *m_pageBox = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_warningNote = nullptr; // what will not print as designed
    bool m_savedOnce = false;
    bool m_zoomKept = false; // the settings file held one
};

} // namespace report::designer
