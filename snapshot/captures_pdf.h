#pragma once
// The folder's snapshots as one PDF file: every Capture<N>.png of the folder, earlier
// runs' included, in the order of N, one page each, the PNG files' image data copied
// into the PDF as it is (pdf/). The file is written like a snapshot's: staged, put on
// the disk, then named without replacing a file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pdf/pdf_writer.h"

// A snapshot file that the PDF does without, and why, in French.
struct LeftOutFile {
    std::int32_t Number;
    std::wstring Reason;
};

struct CapturesPdf {
    // The file's name in the folder; empty when no picture could be taken, and then
    // nothing was written.
    std::wstring FileName;
    std::size_t Pages = 0;
    std::vector<LeftOutFile> LeftOut;
};

// The numbers of the snapshot files in `folder`, in increasing order; throws when the
// folder cannot be read.
std::vector<std::int32_t> CaptureNumbersIn(const std::wstring& folder);

// Writes the PDF of the snapshots of `folder` numbered `numbers`, in that order, and
// names it after the first and the last of them that it holds. A file that is not a
// picture the PDF can take as it is (8-bit red, green and blue, not interlaced,
// readable, whole) is left out. Throws when the PDF cannot be written; then nothing
// of it is left.
CapturesPdf WriteCapturesPdf(const std::wstring& folder, const std::vector<std::int32_t>& numbers,
                             const pdf::Date& created);

// What the box says once it is done.
std::wstring CapturesPdfMessage(const CapturesPdf& pdf);

// Now in local time, for the PDF's date. From the main thread.
pdf::Date LocalDateNow();

// Has the PDF of the snapshots in `folder` written in the background: it takes the
// files of every snapshot taken before, and none of those taken after. The box says
// how it went, from the message loop, right after `ended` has run.
void StartCapturesPdf(const std::wstring& folder, std::function<void()> ended);
