"""What independent readers make of a PDF file: qpdf's check of its structure and
streams, and its pages drawn at 96 dots per inch by poppler (pdftocairo; its pdftoppm
smooths pictures and is not exact) and by MuPDF (mutool draw), each read back as RGB
pixels."""
import re
import subprocess
import tempfile
from pathlib import Path

from picture import decode_png

READERS = ("poppler", "mupdf")


def qpdf_check(pdf):
    """qpdf's verdict: (exit status, what it printed)."""
    result = subprocess.run(["qpdf", "--check", str(pdf)], capture_output=True, text=True, timeout=120)
    return result.returncode, result.stdout + result.stderr


def document_info(pdf):
    """pdfinfo's fields, as {"Title": …, "Producer": …, "Pages": …}."""
    out = subprocess.run(["pdfinfo", "-enc", "UTF-8", str(pdf)], capture_output=True, text=True, check=True,
                         timeout=60).stdout
    return {key: value.strip() for key, value in (line.split(":", 1) for line in out.splitlines() if ":" in line)}


def drawn_pages(pdf, reader):
    """[(width, height, RGB bytes)] of each page as `reader` draws it at 96 DPI."""
    with tempfile.TemporaryDirectory(prefix="orbalise-pdf-") as folder:
        prefix = Path(folder) / "page"
        if reader == "poppler":
            command = ["pdftocairo", "-r", "96", "-png", str(pdf), str(prefix)]
        else:
            command = ["mutool", "draw", "-q", "-r", "96", "-o", f"{prefix}-%d.png", str(pdf)]
        subprocess.run(command, capture_output=True, check=True, timeout=300)
        # pdftocairo pads the page numbers to the count's width, mutool does not.
        files = sorted(Path(folder).glob("page-*.png"), key=lambda p: int(re.search(r"-(\d+)\.png$", p.name).group(1)))
        return [decode_png(path) for path in files]
