#include "Bandchoice.h"

#include "Toolkit.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TBandChoiceForm::TBandChoiceForm(const QString& fileName, const std::vector<TGdalBandInfo>& bands, int preferred,
                                 QWidget* parent)
    : QDialog(parent)
{
    setObjectName("BandChoiceForm");
    setWindowTitle("CHOOSE A BAND");

    Label1 = new QLabel(QString("%1 holds %2 bands. Which one is to be loaded?")
                            .arg(QFileInfo(fileName).fileName())
                            .arg(bands.size()),
                        this);
    Label1->setObjectName("Label1");
    Label1->setTextFormat(Qt::PlainText);
    Label1->setToolTip(fileName);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    int first = 0;  // the first band that can be read
    for (std::size_t i = 0; i < bands.size(); ++i) {
        auto* item = new QListWidgetItem(BandText(static_cast<int>(i) + 1, bands[i]), ListBox1);
        if (Readable(bands[i])) {
            if (!first) first = static_cast<int>(i) + 1;
        } else {
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        }
    }
    const bool preferredReadable =
        preferred >= 1 && preferred <= static_cast<int>(bands.size()) && Readable(bands[preferred - 1]);
    const int start = preferredReadable ? preferred : first;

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

    connect(ListBox1, &QListWidget::currentRowChanged, this, &TBandChoiceForm::ListBox1Change);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TBandChoiceForm::ListBox1DblClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    if (start) ListBox1->setCurrentRow(start - 1);
    ListBox1Change();
}

QString TBandChoiceForm::BandText(int number, const TGdalBandInfo& band)
{
    QString text = QString("Band %1").arg(number);
    if (!band.Description.empty()) text += ": " + QString::fromStdString(band.Description);
    if (!Readable(band)) text += QString(" (%1, not 8-bit)").arg(QString::fromStdString(band.DataType));
    return text;
}

bool TBandChoiceForm::Readable(const TGdalBandInfo& band) { return band.DataType == "Byte"; }

int TBandChoiceForm::Band() const
{
    const QListWidgetItem* item = ListBox1->currentItem();
    if (!item || !(item->flags() & Qt::ItemIsEnabled)) return 0;
    return ListBox1->row(item) + 1;
}

// OK only with a band that can be loaded: a file whose every band is refused
// gives no choice, only Cancel.
void TBandChoiceForm::ListBox1Change() { BitBtn1->setEnabled(Band() != 0); }

void TBandChoiceForm::ListBox1DblClick()
{
    if (Band()) accept();
}
