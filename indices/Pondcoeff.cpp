#include "Pondcoeff.h"

#include "Toolkit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

TPondCoeffForm* PondCoeffForm = nullptr;

namespace {
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsBlank(QChar c)
{
    // The white space of the C library: a typed text holds no other kind.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}
}  // namespace

double LenientReal(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    // The mantissa, kept as plain ASCII for from_chars, which knows no locale.
    std::string number;
    bool digits = false;
    qsizetype magnitude = 0;   // decimal exponent of the first significant digit, before the exponent part
    bool significant = false;  // a non-zero digit has been seen
    for (; i < n && IsDigit(text[i]); ++i, digits = true) {
        number += static_cast<char>(text[i].unicode());
        if (!significant && text[i] != u'0') significant = true;
        if (significant) ++magnitude;
    }
    if (significant) --magnitude;
    if (i < n && text[i] == u'.') {
        number += '.';
        ++i;
        qsizetype place = -1;
        for (; i < n && IsDigit(text[i]); ++i, digits = true, --place) {
            number += static_cast<char>(text[i].unicode());
            if (!significant && text[i] != u'0') {
                significant = true;
                magnitude = place;
            }
        }
    }
    if (!digits) return 0;  // "", "abc", ".", "-", "+.e5"

    // An exponent counts only when at least one digit follows the letter
    // and its sign: "1e" and "1e+" are 1.
    long long exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        bool negativeExponent = false;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) {
            negativeExponent = text[j] == u'-';
            ++j;
        }
        if (j < n && IsDigit(text[j])) {
            for (; j < n && IsDigit(text[j]); ++j)
                // Far beyond any double: more digits change nothing.
                if (exponent < 100000000) exponent = exponent * 10 + (text[j].unicode() - u'0');
            if (negativeExponent) exponent = -exponent;
            number += 'e';
            number += std::to_string(exponent);
        }
    }

    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone when the number does not fit:
        // a large one becomes infinite, a tiny one zero.
        value = significant && magnitude + exponent >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc()) {
        value = 0;
    }
    return negative ? -value : value;
}

TPondCoeffForm::TPondCoeffForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("PondCoeffForm");
    setWindowTitle(" NDVI Pond. Coeff.");
    resize(235, 283);

    GroupBox1 = new QGroupBox("NDVI Adaptive Formula ", this);
    GroupBox1->setObjectName("GroupBox1");
    Label1 = new QLabel("NDVI =  (IR - 0.801 R) / (IR + 0.801 R)", GroupBox1);
    Label1->setObjectName("Label1");
    Label1->setTextFormat(Qt::PlainText);
    auto radio = [this](const char* name, const char* caption) {
        auto* button = new QRadioButton(caption, GroupBox1);
        button->setObjectName(name);
        // The handlers do the checking; neither is checked at first.
        button->setAutoExclusive(false);
        return button;
    };
    RadioButton1 = radio("RadioButton1", "Using the coefficient 0.801");
    RadioButton2 = radio("RadioButton2", "Other Coefficient");
    auto* formula = new QVBoxLayout(GroupBox1);
    formula->addWidget(Label1);
    formula->addWidget(RadioButton1);
    formula->addWidget(RadioButton2);

    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName("GroupBox2");
    Label2 = new QLabel("Coeff. Value ?", GroupBox2);
    Label2->setObjectName("Label2");
    Label2->setTextFormat(Qt::PlainText);
    CoeffEdit = new QLineEdit(GroupBox2);
    CoeffEdit->setObjectName("CoeffEdit");
    Label2->setBuddy(CoeffEdit);
    auto* value = new QHBoxLayout(GroupBox2);
    value->addWidget(Label2);
    value->addWidget(CoeffEdit);
    // Hiding the box must not move the OK button about.
    QSizePolicy policy = GroupBox2->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    GroupBox2->setSizePolicy(policy);
    GroupBox2->hide();

    BitBtn1 = MakeOkButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(RadioButton1, &QRadioButton::clicked, this, &TPondCoeffForm::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TPondCoeffForm::RadioButton2Click);
    connect(CoeffEdit, &QLineEdit::textChanged, this, &TPondCoeffForm::CoeffEditChange);
    connect(BitBtn1, &QPushButton::clicked, this, &TPondCoeffForm::BitBtn1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void TPondCoeffForm::RadioButton1Click()
{
    RadioButton1->setChecked(true);
    RadioButton2->setChecked(false);
    Coefficient = 0.801;
}

void TPondCoeffForm::RadioButton2Click()
{
    RadioButton1->setChecked(false);
    RadioButton2->setChecked(true);
    // The plain NDVI until a value is typed; a text left from before counts
    // only once it is changed again.
    Coefficient = 1;
    GroupBox2->show();
    CoeffEdit->setFocus();
}

void TPondCoeffForm::CoeffEditChange() { Coefficient = LenientReal(CoeffEdit->text()); }

void TPondCoeffForm::BitBtn1Click()
{
    // The next NDVI starts from no choice; the value itself is kept.
    RadioButton1->setChecked(false);
    RadioButton2->setChecked(false);
    GroupBox2->hide();
}
