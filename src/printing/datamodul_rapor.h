#pragma once

#include "config/paths.h"
#include "data/dataset.h"
#include "data/datasource.h"
#include "report/dataset.h"
#include "report/designer/designer.h"
#include "report/report.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <optional>

class TFrm_DataModule;
class QWidget;

// A report data set over a data source of the data layer. A data band walks the data set's own
// cursor, so whatever else reads that data set (the variable handler reads Tbl_SenetTutar) sees
// the row being printed. Values reach the report as the data set holds them: NUMERIC as exact
// Money, shown with the program's formats. The data set is never opened or closed from here.
class ReportDataSource final : public report::DataSet
{
public:
    void setDataSource(DataSource *source) { m_source = source; }
    ::DataSource *dataSource() const { return m_source; }

    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString &field) const override;
    QStringList fieldNames() const override;

private:
    ::DataSet *dataSet() const;
    QPointer<::DataSource> m_source;
};

// Everything the printing of notes needs of the report engine: the report, the two data sets a
// template reads the note through, and the two variables with the amount in words. Created at
// start-up after the two database modules; lives to the end of the program.
class TFrm_DataModule_Rapor : public QObject
{
    Q_OBJECT
public:
    explicit TFrm_DataModule_Rapor(QObject *parent = nullptr);
    ~TFrm_DataModule_Rapor() override;

    // Loading a template replaces everything but the variable handler, the data sets and the
    // engine's settings file; a missing file leaves an empty report.
    report::Report frxReport1;
    ReportDataSource Fr_Senet; // "Fr_Senet": the note being printed (SENET)
    ReportDataSource Fr_Tutar; // "Fr_Tutar": its amount rows, earliest due date first

    // "Senet_Yazi" and "Senet_Yazi_Doviz", any letter case: TUTAR of the current Tbl_SenetTutar row
    // in words. Throws TutarYaziHatasi for an amount that has no words, which stops the report.
    std::optional<QVariant> frxReport1GetValue(const QString &VarName) const;

    // Stores the note's current row and its current amount row (a note without amount rows gets
    // one), still uncommitted, and binds Fr_Senet and Fr_Tutar to them. Throws AppError.
    void postNote(TFrm_DataModule &dm);
    // Clears the report and loads the template a DOSYA_YOLU names, if that file exists.
    void loadTemplate(const QString &dosyaYolu, const QString &installDir = paths::installDir());
    // Prepares the loaded template over the note and shows the preview, or the error list.
    bool showReport(QWidget *parent);
    // The designer, modally, on the loaded template's file, with the note's fields and variables.
    bool designReport(QWidget *parent);
    report::designer::DesignerSources designerSources();

    static const QStringList &variableNames(); // "Senet_Yazi", "Senet_Yazi_Doviz"
};

extern TFrm_DataModule_Rapor *Frm_DataModule_Rapor;

// The folder of the templates that come with the program: "Sablonlar" beside it.
QString templatesFolder(const QString &installDir = paths::installDir());
// The file a DOSYA_YOLU names: a relative path ("Sablonlar/…") is read against the installation
// folder, an absolute one as it stands.
QString templateFile(const QString &dosyaYolu, const QString &installDir = paths::installDir());
