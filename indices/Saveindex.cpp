/*
 * Writes the index image held by the main form to the file chosen in the save dialog. The first
 * filter writes a raw image plus a five-number text descriptor; the second writes a bitmap. The
 * first path that cannot be written is reported.
 */
#include "Saveindex.h"

#include "Mainwindow.h"
#include "Rawband.h"

void SaveIndexImage()
{
    TMainForm& m = *MainForm;
    if (!m.IndexRaster) {
        MessageBox("There is no index image to save yet: compute one with Treatment first.", "INFO");
        return;
    }
    TFileDialog& dialog = m.SavePictureDialog1;
    dialog.InitialDir = QString::fromStdString(m.WorkDir);
    // A cancelled dialog saves nothing and only restores the arrow cursor.
    if (!dialog.Execute()) {
        SetScreenCursor(crArrow);
        return;
    }
    m.FileName = dialog.FileName.toStdString();
    m.SavePath = m.FileName;

    // The index image is written at the size it was computed with.
    const TByteRaster& raster = *m.IndexRaster;
    std::string failed;
    SetScreenCursor(crHourGlass);
    if (dialog.FilterIndex == 1) {
        const std::string descriptor = m.FileName + ".txt";
        // The two files share the chosen name: "scene" gives "scene.txt" and "scene.raw". If the
        // descriptor fails, the raw image is not attempted.
        m.SavePath = m.FileName + ".raw";
        if (!WriteFiveNumberDescriptor(descriptor, raster.Lines(), raster.Columns()))
            failed = descriptor;
        else if (!WriteRawImage(m.SavePath, raster))
            failed = m.SavePath;
    } else if (dialog.FilterIndex == 2) {
        m.SavePath = m.FileName + ".bmp";
        // WriteBitmap signals failure with any nonzero return.
        if (WriteBitmap(m.SavePath, raster, raster.Columns(), raster.Lines()) != 0) failed = m.SavePath;
    }
    // The cursor is restored before the error box, so the box is not shown under an hourglass.
    SetScreenCursor(crArrow);
    if (!failed.empty())
        MessageBox(QString("The file %1 could not be written; nothing was saved under that name.")
                       .arg(QString::fromStdString(failed)),
                   "ERROR");
}
