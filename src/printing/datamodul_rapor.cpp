/*
 * Connects the report engine to the note tables. Two ReportDataSource adapters expose whatever
 * data set a data-layer source holds, read live without copying rows. TFrm_DataModule_Rapor owns
 * the report, registers those adapters and the amount-in-words callback under fixed names, and
 * publishes itself through Frm_DataModule_Rapor. Until postNote binds the adapters they have no
 * source, so a preview reads them as empty. showReport and designReport keep a RowKeeper alive for
 * their modal call, which moves the note and amount tables back to the rows they stood on before.
 */
#include "printing/datamodul_rapor.h"

#include "config/appinfo.h"
#include "config/errors.h"
#include "data/datamodul.h"
#include "data/dataset.h"
#include "data/datasource.h"
#include "printing/tutar_yazi.h"

#include <QDir>

#include <utility>
#include <vector>

// The live instance. The constructor sets it, and only the destructor of that same instance clears
// it.
TFrm_DataModule_Rapor *Frm_DataModule_Rapor = nullptr;

::DataSet *ReportDataSource::dataSet() const
{
    ::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    // An inactive data set counts as no data set, so first and next do nothing and eof reports
    // true.
    return ds && ds->isActive() ? ds : nullptr;
}

void ReportDataSource::first()
{
    if (::DataSet *ds = dataSet())
        ds->first();
}

void ReportDataSource::next()
{
    if (::DataSet *ds = dataSet())
        ds->next();
}

bool ReportDataSource::eof() const
{
    const ::DataSet *ds = dataSet();
    // A negative current row also counts as the end, so an active set with no current row gives
    // the band no rows.
    return !ds || ds->eof() || ds->currentRow() < 0;
}

QVariant ReportDataSource::value(const QString &field) const
{
    const ::DataSet *ds = dataSet();
    // An unknown field gives an invalid QVariant instead of being asked of the data set.
    if (!ds || ds->fieldIndex(field) < 0)
        return {};
    return ds->value(field);
}

QStringList ReportDataSource::fieldNames() const
{
    // Unlike the cursor methods, field names come even from an inactive data set.
    const ::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    return ds ? ds->fieldNames() : QStringList();
}

namespace {

// The template's variable names, matched in any letter case by frxReport1GetValue.
const QString SenetYazi = QStringLiteral("Senet_Yazi");
const QString SenetYaziDoviz = QStringLiteral("Senet_Yazi_Doviz");

// TUTAR of the current amount row; no row or no value reads as 0.
double currentTutar()
{
    // Reads Tbl_SenetTutar itself, so the value follows whichever amount row the band's cursor
    // currently stands on.
    const ::DataSet *ds = Frm_DataModule ? Frm_DataModule->Tbl_SenetTutar : nullptr;
    if (!ds || !ds->isActive() || ds->currentRow() < 0 || ds->fieldIndex(QStringLiteral("Tutar")) < 0)
        return 0;
    const QVariant v = ds->value(QStringLiteral("Tutar"));
    if (v.isNull())
        return 0;
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toDouble();
    return v.toDouble(); // a floating-point column in an older database
}

// A report walks the note's amount rows, and a template may walk the notes too: afterwards the
// note window stands again on the rows it showed.
class RowKeeper
{
public:
    // Only an active, positioned data set with an ID field is remembered; any other one is skipped
    // and never touched again.
    explicit RowKeeper(std::initializer_list<::DataSet *> dataSets)
    {
        for (::DataSet *ds : dataSets) {
            if (ds && ds->isActive() && ds->currentRow() >= 0 && ds->fieldIndex(QStringLiteral("ID")) >= 0)
                m_rows.emplace_back(ds, ds->value(QStringLiteral("ID")));
        }
    }
    ~RowKeeper()
    {
        // Runs from the destructor, so rows are restored also when the preview or designer throws.
        // A set is moved only if it is still active, positioned, and on a different ID.
        attempt([this] {
            for (const auto &[ds, id] : m_rows) {
                if (ds && ds->isActive() && ds->currentRow() >= 0 && ds->value(QStringLiteral("ID")) != id)
                    ds->locate(QStringLiteral("ID"), id);
            }
        });
    }
    // Copying would restore rows twice. Since no move is declared either, keepNoteRows can return
    // a keeper only through guaranteed copy elision of a prvalue.
    RowKeeper(const RowKeeper &) = delete;
    RowKeeper &operator=(const RowKeeper &) = delete;

private:
    // QPointer makes a data set destroyed in the meantime read as null, which the destructor
    // checks before using it.
    std::vector<std::pair<QPointer<::DataSet>, QVariant>> m_rows; // masters first
};

RowKeeper keepNoteRows()
{
    // Without the database module nothing is remembered and the destructor has nothing to do.
    if (!Frm_DataModule)
        return RowKeeper({});
    return RowKeeper({Frm_DataModule->Tbl_Senet, Frm_DataModule->Tbl_SenetTutar});
}

} // namespace

TFrm_DataModule_Rapor::TFrm_DataModule_Rapor(QObject *parent)
    : QObject(parent)
{
    // The callback captures this, so it answers from whatever row Tbl_SenetTutar currently stands
    // on.
    frxReport1.setVariableCallback([this](const QString &name) { return frxReport1GetValue(name); });
    frxReport1.setDataSet(QStringLiteral("Fr_Senet"), &Fr_Senet);
    frxReport1.setDataSet(QStringLiteral("Fr_Tutar"), &Fr_Tutar);
    // The engine's own preferences; Windows kept them in the registry.
    frxReport1.setSettingsFile(paths::settingsFile(QStringLiteral("Rapor_Ayar.ini")));
    report::PdfInfo pdf;
    pdf.author = appinfo::Title;
    pdf.subject = appinfo::Title + QStringLiteral(" PDF dışa aktarımı");
    pdf.creator = appinfo::Title;
    frxReport1.setPdfInfo(pdf);
    // Set last, after the report is fully configured.
    Frm_DataModule_Rapor = this;
}

TFrm_DataModule_Rapor::~TFrm_DataModule_Rapor()
{
    if (Frm_DataModule_Rapor == this)
        Frm_DataModule_Rapor = nullptr;
}

const QStringList &TFrm_DataModule_Rapor::variableNames()
{
    // Built once, on first use.
    static const QStringList names{SenetYazi, SenetYaziDoviz};
    return names;
}

std::optional<QVariant> TFrm_DataModule_Rapor::frxReport1GetValue(const QString &VarName) const
{
    // Any other name returns nullopt. The two names differ, so at most one branch assigns.
    std::optional<QVariant> value;
    if (VarName.compare(SenetYazi, Qt::CaseInsensitive) == 0)
        value = Tutar_Yazi(tutar_yazi::TamVeKurus, currentTutar());
    if (VarName.compare(SenetYaziDoviz, Qt::CaseInsensitive) == 0)
        value = Tutar_Yazi_Doviz(tutar_yazi::TamVeKurus, currentTutar());
    return value;
}

void TFrm_DataModule_Rapor::postNote(TFrm_DataModule &dm)
{
    // edit followed by post stores the note's current row even when nothing in it changed.
    dm.Tbl_Senet->edit();
    dm.Tbl_Senet->post();
    DataSet *tutar = dm.Tbl_SenetTutar;
    // A note with no amount rows gets one, linked to the note by its ID.
    if (tutar->isEmpty()) {
        tutar->append();
        // Otherwise the new amount row would belong to no note.
        tutar->setValue(QStringLiteral("SENET_ID"), dm.Tbl_Senet->value(QStringLiteral("ID")));
    } else {
        tutar->edit();
    }
    tutar->post();
    // Rows entered since the note was read stand where they were added; read again, they come in
    // due-date order, each note printed in its turn.
    tutar->fullRefresh();
    // Binding only points the adapters at the sources; rows are read while the report runs.
    Fr_Senet.setDataSource(dm.Ds_Senet);
    Fr_Tutar.setDataSource(dm.Ds_SenetTutar);
}

void TFrm_DataModule_Rapor::loadTemplate(const QString &dosyaYolu, const QString &installDir)
{
    // Cleared first, so nothing of the previous template survives a load.
    frxReport1.clear();
    frxReport1.loadFromFile(templateFile(dosyaYolu, installDir));
}

bool TFrm_DataModule_Rapor::showReport(QWidget *parent)
{
    // keep lives until the modal preview returns; then its destructor puts the rows back.
    const RowKeeper keep = keepNoteRows();
    return frxReport1.showPreview(parent);
}

report::designer::DesignerSources TFrm_DataModule_Rapor::designerSources()
{
    report::designer::DesignerSources sources;
    // The same names and adapters the constructor registers, so the designer's preview reads the
    // same rows the report would.
    sources.dataSets = {{QStringLiteral("Fr_Senet"), {}, &Fr_Senet},
                        {QStringLiteral("Fr_Tutar"), {}, &Fr_Tutar}};
    sources.variables = variableNames();
    sources.callback = [this](const QString &name) { return frxReport1GetValue(name); };
    sources.settingsFile = frxReport1.settingsFile();
    return sources;
}

bool TFrm_DataModule_Rapor::designReport(QWidget *parent)
{
    const RowKeeper keep = keepNoteRows(); // the designer's preview walks them too
    return report::designer::designTemplate(parent, frxReport1.fileName(), designerSources());
}

QString templatesFolder(const QString &installDir)
{
    // An installation folder of "/opt/app" gives "/opt/app/Sablonlar".
    return QDir(installDir).filePath(QStringLiteral("Sablonlar"));
}

QString templateFile(const QString &dosyaYolu, const QString &installDir)
{
    // An empty path comes back empty. "Sablonlar/Senet" with the folder "/opt/app" gives
    // "/opt/app/Sablonlar/Senet", and cleanPath folds any ".." segments.
    if (dosyaYolu.isEmpty() || QDir::isAbsolutePath(dosyaYolu))
        return dosyaYolu;
    return QDir::cleanPath(QDir(installDir).filePath(dosyaYolu));
}
