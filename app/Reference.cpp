/*
 * Builds a dialog that shows a fixed reference text of spectral index formulas and their
 * literature in a read-only, scrollable box, with an OK button that closes it with an accepted
 * result. The constructor lays out both widgets at fixed pixel positions and loads the text once;
 * nothing in the window changes afterwards. The global ReferenceForm pointer starts null and the
 * constructor does not set it, so it must be assigned before the window can be reached through it.
 */
#include "Reference.h"

#include "Toolkit.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

// Global pointer to a reference window, null until a form is created and stored here.
TReferenceForm* ReferenceForm = nullptr;

namespace {

// The formulas are the ones the index computation uses, including its guards
// and its own brightness coefficients, so an analyst can tell where this
// program departs from the published indices.
const char* const ReferenceText =
    "Red, Green and NIR (near infrared) stand for the band of that role: TM3, TM2 and TM4 on "
    "Landsat TM; XS2, XS1 and XS3 on SPOT; MS3, MS2 and MS4 on IKONOS. MIR (mid infrared) is "
    "TM5 on Landsat TM and band 4 on SPOT 4/5. Every index is scaled linearly to gray tones "
    "0 to 254 for display and saving.\n"
    "\n"
    "SOIL BRIGHTNESS INDICES\n"
    "\n"
    "The tasseled cap transformation turns the bands of a scene into a few axes of physical "
    "meaning, among them brightness (mostly soil), greenness (vegetation) and, for Landsat TM, "
    "wetness. Kauth and Thomas (1976) defined it for Landsat MSS; Crist and Cicone (1984) "
    "extended it to the six reflective bands of Landsat TM.\n"
    "\n"
    "Tasseled cap brightness index, as this program computes it:\n"
    "    BI = 0.3037 TM1 + 0.2793 TM2 + 0.3279 TM3\n"
    "           + 0.3406 TM4 + 0.5082 TM5 + 0.1863 TM7\n"
    "Note: the Landsat TM brightness row published by Crist and Cicone (1984) weights TM3 by "
    "0.4743 and TM4 by 0.5585; the other four coefficients are the same. The BI computed here "
    "uses the coefficients shown above, so its values differ from the published brightness.\n"
    "\n"
    "Brightness:\n"
    "    B = sqrt(Red² + NIR²)\n"
    "\n"
    "Soil brightness index:\n"
    "    SBI = sqrt((Green² + Red² + NIR²) / 3)\n"
    "\n"
    "Kauth, R. J. and Thomas, G. S. (1976). The tasselled cap: a graphic description of the "
    "spectral-temporal development of agricultural crops as seen by Landsat. Proceedings of the "
    "Symposium on Machine Processing of Remotely Sensed Data, Purdue University, West "
    "Lafayette, Indiana, pp. 4B-41 to 4B-51.\n"
    "\n"
    "Crist, E. P. and Cicone, R. C. (1984). A physically-based transformation of Thematic Mapper "
    "data: the TM Tasseled Cap. IEEE Transactions on Geoscience and Remote Sensing, GE-22(3), "
    "256–263.\n"
    "\n"
    "VEGETATION INDICES\n"
    "\n"
    "Difference vegetation index:\n"
    "    DVI = NIR − Red\n"
    "Negative values are set to 0 here.\n"
    "\n"
    "Ratio vegetation index:\n"
    "    RVI = NIR / Red\n"
    "A red value of 0 counts as 1 here. RVI usually runs from 0 to about 30 over vegetation; "
    "bare soil gives values near 1.\n"
    "Jordan, C. F. (1969). Derivation of leaf-area index from quality of light on the forest "
    "floor. Ecology, 50(4), 663–666.\n"
    "Pearson, R. L. and Miller, L. D. (1972). Remote mapping of standing crop biomass for "
    "estimation of the productivity of the shortgrass prairie, Pawnee National Grasslands, "
    "Colorado. Proceedings of the Eighth International Symposium on Remote Sensing of "
    "Environment, Ann Arbor, Michigan.\n"
    "\n"
    "Normalized difference vegetation index:\n"
    "    NDVI = (NIR − c·Red) / (NIR + c·Red)\n"
    "c is the weighting coefficient asked for at each computation; c = 1 gives the classic "
    "index. NDVI runs from −1 to +1; dense vegetation gives about 0.6 to 0.9, bare soil low "
    "values and water negative ones.\n"
    "Rouse, J. W., Haas, R. H., Schell, J. A. and Deering, D. W. (1974). Monitoring vegetation "
    "systems in the Great Plains with ERTS. Third Earth Resources Technology Satellite-1 "
    "Symposium, NASA SP-351, vol. 1, pp. 309–317.\n"
    "Tucker, C. J. (1979). Red and photographic infrared linear combinations for monitoring "
    "vegetation. Remote Sensing of Environment, 8(2), 127–150.\n"
    "\n"
    "Soil adjusted vegetation index:\n"
    "    SAVI = ((NIR − Red) / (NIR + Red + L)) × (1 + L)\n"
    "L is the soil adjustment factor, asked for at each computation: 0.25 for dense, 0.5 for "
    "intermediate and 1 for sparse vegetation; L = 0 gives the NDVI. L was defined for "
    "reflectances (0 to 1): applied here to 8-bit values (0 to 255), its effect is small.\n"
    "Huete, A. R. (1988). A soil-adjusted vegetation index (SAVI). Remote Sensing of "
    "Environment, 25(3), 295–309.\n"
    "\n"
    "Normalized difference water index (near infrared / mid infrared form):\n"
    "    NDWI = (NIR − MIR) / (NIR + MIR)\n"
    "Gao, B.-C. (1996). NDWI: a normalized difference water index for remote sensing of "
    "vegetation liquid water from space. Remote Sensing of Environment, 58(3), 257–266.\n"
    "\n"
    "Normalized difference built-up index:\n"
    "    NDBI = (MIR − NIR) / (MIR + NIR)\n"
    "Zha, Y., Gao, J. and Ni, S. (2003). Use of normalized difference built-up index in "
    "automatically mapping urban areas from TM imagery. International Journal of Remote "
    "Sensing, 24(3), 583–594.\n"
    "\n"
    "Colour index:\n"
    "    CI = (Red − Green) / (Red + Green)\n";

}  // namespace

// All sizes are fixed pixels that fit together: the 537 by 503 window holds the text box from
// (8,8) to (513,417) and the 75 by 25 button from (434,430) to (509,455), so the button sits below
// the box with its right edge 4 pixels inside the box's.
TReferenceForm::TReferenceForm(QWidget* parent) : QDialog(parent)
{
    // Object names let the window and its widgets be found with findChild or matched by name in a
    // style sheet.
    setObjectName("ReferenceForm");
    setWindowTitle(" References");
    resize(537, 503);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(8, 8, 505, 409);
    // Read-only keeps the reference from being edited while still letting the user select and copy
    // it.
    Memo1->setReadOnly(true);
    // With the bar always shown, the viewport width never changes, so the wrapped lines do not
    // reflow when the text runs past the bottom of the box.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Set as plain text, so nothing in the formulas is read as markup; the narrow string is
    // converted as UTF-8, which the superscripts, minus signs and multiplication dots depend on.
    Memo1->setPlainText(ReferenceText);

    // The button comes from a shared helper and only gets its place and its click wiring here.
    BitBtn1 = MakeOkButton(this);
    BitBtn1->setGeometry(434, 430, 75, 25);

    // accept() hides the dialog and makes exec() return QDialog::Accepted; with no cancel button,
    // a rejected result comes only from Escape or the window's close control.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}
