#pragma once

#include "report/dataset.h"
#include "report/export.h"
#include "report/prepared.h"
#include "report/template.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

namespace report {

// A report: a template, the data sets and variables the application hands it, and the pages
// prepared from them.
class Report
{
public:
    // Asked for every variable a template names, before the template's own Variables. Returns
    // nullopt for names it does not supply. May throw AppError, which stops the preparation.
    using VariableCallback = std::function<std::optional<QVariant>(const QString &name)>;

    // Replaces the template with the file's. A missing file leaves an empty report and no error;
    // a file that is not a template throws AppError and changes nothing.
    void loadFromFile(const QString &path);
    void setTemplate(Template t);
    void clear();
    const Template &tmpl() const { return m_template; }
    const QString &fileName() const { return m_fileName; }
    // For a template set rather than loaded: the file it stands for, which names its exports.
    void setFileName(const QString &path) { m_fileName = path; }
    // What the last load kept without understanding.
    const QStringList &loadWarnings() const { return m_warnings; }
    // What of the loaded template will not print as designed, in Turkish, one short line each
    // beginning with its line in the file. Empty for a template set rather than loaded.
    const QStringList &printWarnings() const { return m_printWarnings; }

    // Not owned; must live while the report prepares. Names match in any letter case.
    void setDataSet(const QString &name, DataSet *dataSet);
    void removeDataSet(const QString &name);
    DataSet *dataSet(const QString &name) const;
    QStringList dataSetNames() const { return m_dataSetNames.values(); } // as registered
    void setVariableCallback(VariableCallback callback) { m_callback = std::move(callback); }
    const VariableCallback &variableCallback() const { return m_callback; }

    // Lays the template out over the data. False when an expression or the callback failed:
    // errors() holds the messages and there are no pages.
    bool prepare();
    const QList<PreparedPage> &pages() const { return m_pages; }
    const QStringList &errors() const { return m_errors; }
    // The heading line, then each error.
    QString errorText() const;

    // The engine's own preferences for the preview (zoom, folder of the last export) are kept in
    // this INI file; empty: nothing is kept. Neither a template load nor clear() changes it.
    void setSettingsFile(const QString &path) { m_settingsFile = path; }
    const QString &settingsFile() const { return m_settingsFile; }
    // Preparation stops with an error past this many pages: [Hazırlama] SayfaSınırı of the
    // settings file, 10 000 when it says nothing usable.
    int pageLimit() const;
    static inline const QString PageLimitSection = QStringLiteral("Hazırlama");
    static inline const QString PageLimitKey = QStringLiteral("SayfaSınırı");

    // What PDFs exported from the preview say of themselves.
    void setPdfInfo(const PdfInfo &info) { m_pdfInfo = info; }
    const PdfInfo &pdfInfo() const { return m_pdfInfo; }

    // Prepares and opens the preview, modally; on errors shows the error list instead and returns false.
    bool showPreview(QWidget *parent = nullptr);
    // Shows the error list of the last preparation.
    void showErrors(QWidget *parent) const;

    static QString errorHeading();

private:
    Template m_template;
    QString m_fileName;
    QStringList m_warnings;
    QStringList m_printWarnings;
    QMap<QString, DataSet *> m_dataSets;   // by name in lower case
    QMap<QString, QString> m_dataSetNames; // the names as the application spelled them
    VariableCallback m_callback;
    QString m_settingsFile;
    PdfInfo m_pdfInfo;
    QList<PreparedPage> m_pages;
    QStringList m_errors;
};

} // namespace report
