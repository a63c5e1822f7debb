#include "Clibands.h"

#include "Gdalband.h"
#include "Rawband.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <ostream>
#include <system_error>
#include <thread>
#include <utility>

#include <unistd.h>

namespace cli {

void RefuseContradictingSize(const std::string& path, const std::string& whose, const TRasterSize& own,
                             const std::optional<TRasterSize>& sizeOption)
{
    if (sizeOption && (sizeOption->Lines != own.Lines || sizeOption->Columns != own.Columns))
        throw TDataError{path + ": " + whose + " gives " + SizeText(own.Lines, own.Columns) + ", but --size gives " +
                         SizeText(sizeOption->Lines, sizeOption->Columns)};
}

TBandFile ProbeBitmapBand(const std::string& path, const std::optional<TRasterSize>& sizeOption)
{
    TBitmapInfo info;
    std::string why;
    if (!ReadBitmapHeader(path, info, &why)) throw TDataError{path + ": " + why};
    if (info.BitsPerPixel != 8) throw TDataError{path + ": This program does not take into account RGB Bitmap"};
    // --size is there for raw bands; one that disagrees with a bitmap is a
    // slip all the same, and silently ignoring it would hide it.
    RefuseContradictingSize(path, "its bitmap header", {info.Lines, info.Columns}, sizeOption);
    TBandFile band;
    band.Path = path;
    band.Bitmap = true;
    band.Lines = info.Lines;
    band.Columns = info.Columns;
    return band;
}

TBandFile ProbeRawBand(const std::string& path, const std::optional<TRasterSize>& sizeOption)
{
    // The band file is looked at first: a missing file is the clearer message
    // when its descriptor is missing as well.
    std::string why;
    const int fd = OpenRegularFile(path, &why);
    if (fd < 0) throw TDataError{path + ": " + why};
    ::close(fd);

    const std::string descriptor = DescriptorPathFor(path);
    const TDescriptor found = ReadDescriptor(descriptor);
    TRasterSize size;
    switch (found.State) {
    case TDescriptorState::Valid: {
        const std::string problem = BandSizeProblem(found.Size.Lines, found.Size.Columns);
        if (!problem.empty()) throw TDataError{descriptor + ": " + problem};
        RefuseContradictingSize(path, "its descriptor " + descriptor, found.Size, sizeOption);
        size = found.Size;
        break;
    }
    case TDescriptorState::NotRegular:
        // Even with --size: whatever sits there is not this band's
        // descriptor, and the user had better know before it is used again.
        throw TDataError{descriptor + ": " + found.Why + " (the descriptor of " + path + ")"};
    case TDescriptorState::NotDescriptor:
        if (!sizeOption)
            throw TDataError{descriptor + ": " + found.Why + "; give the size of " + path +
                             " with --size LINESxCOLUMNS"};
        size = *sizeOption;
        break;
    case TDescriptorState::Missing:
        if (!sizeOption)
            throw TDataError{path + ": has no descriptor " + descriptor + "; give its size with --size LINESxCOLUMNS"};
        size = *sizeOption;
        break;
    }

    uint64_t length = 0;
    const std::string problem = RawBandProblem(path, size.Lines, size.Columns, &length);
    if (!problem.empty()) throw TDataError{path + ": " + problem};

    TBandFile band;
    band.Path = path;
    band.Lines = static_cast<int32_t>(size.Lines);
    band.Columns = static_cast<int32_t>(size.Columns);
    // A longer file is read from its first byte as it always was, but the
    // extra bytes usually mean a wrong size, so the user hears of it.
    const uint64_t needed = static_cast<uint64_t>(size.Lines) * static_cast<uint64_t>(size.Columns);
    if (length > needed)
        band.Warning = path + ": the file holds " + std::to_string(length) + " bytes, more than the " +
                       std::to_string(needed) + " bytes of " + SizeText(size.Lines, size.Columns) +
                       "; only its first " + std::to_string(needed) + " bytes are read";
    return band;
}

// Only the header is read: the band count, the type and the size are known
// before any pixel is.
TBandFile ProbeGdalBand(const std::string& path, int32_t number, const std::optional<TRasterSize>& sizeOption)
{
    std::string why;
    const std::optional<TGdalFileInfo> info = InspectRasterFile(path, &why);
    if (!info) throw TDataError{path + ": " + why};
    const int32_t count = static_cast<int32_t>(info->Bands.size());
    const std::string counted = std::to_string(count) + (count == 1 ? " band" : " bands");
    if (number == 0 && count != 1)
        throw TUsageError{path + ": holds " + counted + "; name one as " + path + ":N (N from 1 to " +
                          std::to_string(count) + ")"};
    if (number == 0) number = 1;
    if (number > count) throw TUsageError{path + ":" + std::to_string(number) + ": the file holds " + counted};
    const std::string& type = info->Bands[number - 1].DataType;
    if (type != "Byte" && type != "UInt16" && type != "Int16" && type != "Float32")
        throw TDataError{path + ": " + type + " bands are not supported; " + ReadableTypesText};
    const std::string problem = BandSizeProblem(info->Lines, info->Columns);
    if (!problem.empty()) throw TDataError{path + ": " + problem};
    RefuseContradictingSize(path, "its header", {info->Lines, info->Columns}, sizeOption);
    TBandFile band;
    band.Path = path;
    band.Gdal = true;
    band.Number = number;
    band.Georef = info->Georef;
    band.Lines = info->Lines;
    band.Columns = info->Columns;
    band.Files = info->Files;
    for (const std::string& warning : info->Warnings) band.Warnings.push_back(path + ": " + warning);
    return band;
}

TBandFile ProbeBand(const TBandName& name, const std::optional<TRasterSize>& sizeOption)
{
    const std::string& path = name.Path;
    // Never handed to GDAL, nor read as a raw band that "does not exist".
    const std::string virtualProblem = VirtualPathProblem(path);
    if (!virtualProblem.empty()) throw TDataError{path + ": " + virtualProblem};
    if (name.Gdal) return ProbeGdalBand(path, name.Number, sizeOption);
    if (EndsWithBmp(path)) return ProbeBitmapBand(path, sizeOption);
    // A file whose first bytes show a raster format is that raster, whatever
    // its name says: read as raw bytes, its header would become pixels.
    if (!RasterFormatOfBytes(path).empty()) return ProbeGdalBand(path, name.Number, sizeOption);
    return ProbeRawBand(path, sizeOption);
}

// How a band is named in messages: with its band number when it has one.
std::string BandLabel(const TBandFile& band)
{
    return band.Gdal ? band.Path + ":" + std::to_string(band.Number) : band.Path;
}

void PrintWarnings(const std::vector<TBandFile>& bands, std::ostream& err)
{
    for (const TBandFile& band : bands) {
        if (!band.Warning.empty()) err << ProgramName << ": warning: " << band.Warning << "\n";
        for (const std::string& warning : band.Warnings) err << ProgramName << ": warning: " << warning << "\n";
    }
    err.flush();
}

TBand ReadValues(const TBandFile& band)
{
    std::string why;
    if (band.Gdal) {
        TGdalValues read;
        if (!ReadRasterValues(band.Path, band.Number, read, &why)) throw TDataError{band.Path + ": " + why};
        if (read.Band.Lines() != band.Lines || read.Band.Columns() != band.Columns || read.Georef != band.Georef)
            throw TDataError{band.Path + ": the file changed while it was being read"};
        return std::move(read.Band);
    }
    if (band.Bitmap) {
        TBitmapInfo info;
        TByteRasterPtr raster = ReadBitmap(band.Path, info, &why);
        if (!raster) throw TDataError{band.Path + ": " + why};
        if (info.BitsPerPixel != 8 || info.Lines != band.Lines || info.Columns != band.Columns)
            throw TDataError{band.Path + ": the file changed while it was being read"};
        return TBand(std::move(raster));
    }
    TByteRasterPtr raster = ReadRawBand(band.Path, band.Lines, band.Columns, &why);
    if (!raster) throw TDataError{band.Path + ": " + why};
    return TBand(std::move(raster));
}

// Reads the bands side by side: reading a band is mostly copying it out of
// the system's file cache, which one core cannot do as fast as two. Errors
// are reported for the first band in command-line order that has one, as a
// one-by-one reading would. A band the index does not use is still read when
// it is a bitmap, so that a file the desktop program would refuse is refused
// here as well; a raw band was checked whole when its length was.
std::vector<TBand> ReadBandFiles(const std::vector<TBandFile>& bands, const std::vector<bool>& keep)
{
    std::vector<TBand> read(bands.size());
    std::vector<std::exception_ptr> failed(bands.size());
    std::vector<std::size_t> todo;
    for (std::size_t i = 0; i < bands.size(); ++i)
        if (keep[i] || bands[i].Bitmap) todo.push_back(i);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t t; (t = next++) < todo.size();) {
            const std::size_t i = todo[t];
            try {
                read[i] = ReadValues(bands[i]);
                if (!keep[i]) read[i] = TBand();
            } catch (...) {
                failed[i] = std::current_exception();
            }
        }
    };
    const std::size_t workers =
        std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), std::max<std::size_t>(todo.size(), 1));
    std::vector<std::thread> pool;
    for (std::size_t w = 1; w < workers; ++w) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the calling thread reads what no thread took
        }
    }
    work();
    for (std::thread& t : pool) t.join();
    for (const std::exception_ptr& error : failed)
        if (error) std::rethrow_exception(error);
    return read;
}


TBand ReadSingleBand(const TBandName& name, const std::optional<TRasterSize>& size, std::ostream& err)
{
    const std::vector<TBandFile> files = {ProbeBand(name, size)};
    PrintWarnings(files, err);
    return ReadValues(files[0]);
}

}  // namespace cli
