#include "Bandchoice.h"

#include "Toolkit.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TBandChoiceForm::TBandChoiceForm(const QString& fileName, const std::vector<TGdalBandInfo>& bands, int slot,
                                 const QString& slotCaption, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("BandChoiceForm");
    setWindowTitle("CHOOSE A BAND");

    const int count = static_cast<int>(bands.size());
    const QString slotName = SlotName(slotCaption);
    QString text = QString("%1 holds %2 bands. Which one is to be loaded%3?")
                       .arg(QFileInfo(fileName).fileName(), QString::number(count),
                            slotName.isEmpty() ? QString() : " for " + slotName);
    if (slot > count) text += QString("\nIt has no band %1: choose one, or Cancel.").arg(slot);
    Label1 = new QLabel(text, this);
    Label1->setObjectName("Label1");
    Label1->setTextFormat(Qt::PlainText);
    Label1->setToolTip(fileName);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int i = 0; i < count; ++i) {
        auto* item = new QListWidgetItem(BandText(i + 1, bands[i]), ListBox1);
        if (!Readable(bands[i])) item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    }
    // Stacked scenes keep the sensor's order (TM1..TM7), so the band of the
    // slot's number is most likely the one wanted. Any other band offered in
    // its place would load, on a mere OK, as a band it is not (band 1 of a
    // six-band file as TM7): then nothing is chosen, and the user chooses.
    const bool offered = slot >= 1 && slot <= count && Readable(bands[slot - 1]);

    BitBtn1 = MakeOkButton(this);
    BitBtn2 = MakeReturnButton(this, "Cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ListBox1);
    layout->addLayout(buttons);

    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TBandChoiceForm::ListBox1Change);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TBandChoiceForm::ListBox1DblClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    if (offered) ListBox1->setCurrentRow(slot - 1);
    ListBox1Change();
}

QString TBandChoiceForm::SlotName(const QString& slotCaption)
{
    QString name = slotCaption.trimmed();
    if (name.endsWith(" -")) name.chop(2);
    return name.replace(". [", " [").trimmed();
}

QString TBandChoiceForm::BandText(int number, const TGdalBandInfo& band)
{
    QString text = QString("Band %1").arg(number);
    if (!band.Description.empty()) text += ": " + QString::fromStdString(band.Description);
    if (!Readable(band)) text += QString(" (%1, not read)").arg(QString::fromStdString(band.DataType));
    return text;
}

bool TBandChoiceForm::Readable(const TGdalBandInfo& band)
{
    for (const char* type : {"Byte", "UInt16", "Int16", "Float32"})
        if (band.DataType == type) return true;
    return false;
}

int TBandChoiceForm::Band() const
{
    // The selection, not the current item: the list makes its first row
    // current (unselected) when it takes the focus, which is no choice.
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (selected.size() != 1 || !(selected[0]->flags() & Qt::ItemIsEnabled)) return 0;
    return ListBox1->row(selected[0]) + 1;
}

// OK only with a band that can be loaded: until one is chosen (and in a file
// whose every band is refused) the dialog stays open, or is cancelled.
void TBandChoiceForm::ListBox1Change() { BitBtn1->setEnabled(Band() != 0); }

void TBandChoiceForm::ListBox1DblClick()
{
    if (Band()) accept();
}
