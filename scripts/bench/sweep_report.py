#!/usr/bin/env python3
"""Reports a sweep made by sweep.sh, or compares two.

    sweep_report.py OUTDIR [OTHER_OUTDIR]

For each sweep:
  (a) files MuPDF's text extraction reads whose book a mode fails;
  (b) pages the two modes report differently (files where both made a book);
  (c) false alarms: pages reported on files where mutool warned of nothing;
  (d) words of MuPDF's text missing from the Text book (multiset recall),
      per file in OUTDIR/words.tsv, the worst files and the total here;
  (e) U+FFFD in the books; (f) timeouts and crashes; (g) time and memory.
With a second sweep (the "after") it also lists what changed between them:
results, reported pages and the books' pages (text, and markup with UUIDs,
attribute order and picture names masked), and the time ratios."""
import collections
import html.parser
import os
import re
import statistics
import sys
import unicodedata
import zipfile

MODES = ('text', 'picture')
# Lines of mutool's stderr that say nothing about the file.
RIGHT_TO_LEFT = re.compile('[\u0590-\u08ff\ufb1d-\ufdff\ufe70-\ufeff]')
CJK = re.compile('[\u2e80-\u9fff\uac00-\ud7af\uf900-\ufaff\uff00-\uffef]')
NOT_A_WARNING = re.compile(r'^(warning: ICC support is not available|page .* \d+)$')


class Sweep:
    def __init__(self, folder):
        self.folder = folder
        with open(os.path.join(folder, 'list'), encoding='utf-8') as f:
            self.files = [line.rstrip('\n') for line in f if line.strip()]
        self.number = {path: n + 1 for n, path in enumerate(self.files)}
        self.runs = {}  # (path, mode) -> dict
        with open(os.path.join(folder, 'results.tsv'), encoding='utf-8') as f:
            for line in f:
                cells = line.rstrip('\n').split('\t')
                if len(cells) < 8:
                    continue
                path, mode, result, pages, count, seconds, peak, book = cells[:8]
                self.runs[(path, mode)] = dict(result=result, pages=pages, count=int(count),
                                               seconds=float(seconds), peak=int(peak), book=book)
        self.modes = [m for m in MODES if any(k[1] == m for k in self.runs)]

    def run_dir(self, path):
        return os.path.join(self.folder, 'runs', str(self.number[path]))

    def mutool_reads(self, path):
        """MuPDF reads the file: mutool ended well, or wrote text all the same."""
        try:
            with open(os.path.join(self.run_dir(path), 'mutool.rc')) as f:
                if f.read().strip() == '0':
                    return True
        except OSError:
            return False
        return bool(self.mutool_text(path).split())

    def mutool_warnings(self, path):
        try:
            with open(os.path.join(self.run_dir(path), 'mutool.err'), encoding='utf-8', errors='replace') as f:
                return [l.rstrip('\n') for l in f if l.strip() and not NOT_A_WARNING.match(l.rstrip('\n'))]
        except OSError:
            return []

    def mutool_text(self, path):
        try:
            with open(os.path.join(self.run_dir(path), 'mutool.txt'), encoding='utf-8', errors='replace') as f:
                return f.read()
        except OSError:
            return ''


def page_set(runs):
    """'3,5-7' -> {3, 5, 6, 7}; '-' -> empty."""
    pages = set()
    for run in runs.split(','):
        if run in ('', '-'):
            continue
        first, _, last = run.partition('-')
        pages.update(range(int(first), int(last or first) + 1))
    return pages


class PageText(html.parser.HTMLParser):
    """The text of an XHTML page; inline elements join their text, others part it."""
    INLINE = {'span', 'a', 'b', 'i', 'em', 'strong', 'sub', 'sup', 'small', 'big', 'u', 's', 'font'}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = []
        self.skip = 0

    def handle_starttag(self, tag, attrs):
        if tag in ('head', 'style', 'script'):
            self.skip += 1
        elif tag not in self.INLINE:
            self.parts.append(' ')

    def handle_endtag(self, tag):
        if tag in ('head', 'style', 'script'):
            self.skip -= 1
        elif tag not in self.INLINE:
            self.parts.append(' ')

    def handle_data(self, data):
        if not self.skip:
            self.parts.append(data)


def page_number(name):
    match = re.search(r'page-(\d+)\.x?html$', name)
    return int(match.group(1)) if match else None


def book_pages(book):
    """{page number: XHTML text} of a book; {} when there is none."""
    try:
        with zipfile.ZipFile(book) as z:
            return {page_number(n): z.read(n).decode('utf-8', 'replace')
                    for n in z.namelist() if page_number(n) is not None}
    except (OSError, zipfile.BadZipFile, KeyError):
        return {}


def text_of(xhtml):
    parser = PageText()
    parser.feed(xhtml)
    return ''.join(parser.parts)


def words(text):
    """Whitespace-parted NFC words. Chinese, Japanese and Korean characters
    count one by one, as their lines break between any two of them. MuPDF
    writes right-to-left words in the order they are drawn, the book in
    reading order: such a word counts the same either way round."""
    text = CJK.sub(r' \g<0> ', unicodedata.normalize('NFC', text))
    return [min(w, w[::-1]) if RIGHT_TO_LEFT.search(w) else w for w in text.split()]


def missing_words(reference, book):
    """Words of reference missing from book (both word lists), as multisets.
    A word the reference breaks at a line-end hyphen counts as found when the
    book holds it whole."""
    have = collections.Counter(book)
    want = collections.Counter()
    i = 0
    while i < len(reference):
        word = reference[i]
        if word.endswith('-') and len(word) > 1 and i + 1 < len(reference):
            for joined in (word[:-1] + reference[i + 1], word + reference[i + 1]):
                if have[joined] > want[joined]:
                    want[joined] += 1
                    i += 2
                    break
            else:
                want[word] += 1
                i += 1
            continue
        want[word] += 1
        i += 1
    missing = sum(max(0, n - have[w]) for w, n in want.items())
    return missing, sum(want.values())


UUID = re.compile(r'[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}')
TAG = re.compile(r'<([A-Za-z][\w:.-]*)((?:\s+[\w:.-]+\s*=\s*(?:"[^"]*"|\'[^\']*\'))*)\s*(/?)>')
ATTRIBUTE = re.compile(r'([\w:.-]+)\s*=\s*("[^"]*"|\'[^\']*\')')
PICTURE = re.compile(r'[\w.-]+\.(?:jpe?g|png|gif|svg)\b')


def masked(xhtml):
    """XHTML with UUIDs, picture names and attribute order masked."""
    xhtml = PICTURE.sub('PICTURE', UUID.sub('UUID', xhtml))

    def ordered(match):
        attributes = sorted('%s=%s' % (k, v.strip('"\'')) for k, v in ATTRIBUTE.findall(match.group(2)))
        return '<%s %s%s>' % (match.group(1), ' '.join(attributes), match.group(3))
    return TAG.sub(ordered, xhtml)


def median(values):
    return statistics.median(values) if values else 0


def succeeded(run):
    return run is not None and run['result'] == 'ok'


def report(sweep):
    print('== %s: %d files, modes %s' % (sweep.folder, len(sweep.files), ', '.join(sweep.modes)))
    runs = sweep.runs

    print('\n(a) MuPDF reads the text, a mode fails the book:')
    failed = [(p, m, runs[(p, m)]['result']) for p in sweep.files for m in sweep.modes
              if (p, m) in runs and not succeeded(runs[(p, m)]) and sweep.mutool_reads(p)]
    for path, mode, result in failed:
        print('  %s\t%s\t%s' % (mode, result, path))
    print('  total: %d runs, %d files' % (len(failed), len({p for p, _, _ in failed})))

    print('\n(b) pages the two modes report differently (both made a book):')
    differ = 0
    if len(sweep.modes) == 2:
        for path in sweep.files:
            text, picture = runs.get((path, 'text')), runs.get((path, 'picture'))
            if succeeded(text) and succeeded(picture) and page_set(text['pages']) != page_set(picture['pages']):
                differ += 1
                print('  text %s | picture %s\t%s' % (text['pages'], picture['pages'], path))
    print('  total: %d files' % differ)

    print('\n(c) false alarms (pages reported, mutool warned of nothing):')
    alarms = 0
    for path in sweep.files:
        reported = {m: runs[(path, m)]['pages'] for m in sweep.modes
                    if succeeded(runs.get((path, m))) and runs[(path, m)]['pages'] != '-'}
        if reported and not sweep.mutool_warnings(path) and sweep.mutool_reads(path):
            alarms += 1
            print('  %s\t%s' % (' '.join('%s %s' % kv for kv in reported.items()), path))
    print('  total: %d files' % alarms)

    words_total = missing_total = 0
    rows = []
    replacement = []
    if 'text' in sweep.modes:
        for path in sweep.files:
            run = runs.get((path, 'text'))
            if not succeeded(run):
                continue
            pages = book_pages(run['book'])
            book_text = ' '.join(text_of(pages[n]) for n in sorted(pages))
            reference = sweep.mutool_text(path)
            missing, total = missing_words(words(reference), words(book_text))
            words_total += total
            missing_total += missing
            rows.append((path, total, missing))
            if '\ufffd' in book_text:
                replacement.append((path, book_text.count('\ufffd'), reference.count('\ufffd')))
        with open(os.path.join(sweep.folder, 'words.tsv'), 'w', encoding='utf-8') as f:
            f.write('file\tmupdf_words\tmissing\trecall\n')
            for path, total, missing in rows:
                f.write('%s\t%d\t%d\t%.4f\n' % (path, total, missing, 1 - missing / total if total else 1))
    print('\n(d) MuPDF words missing from the Text book: %d of %d (recall %.4f); per file in %s'
          % (missing_total, words_total, 1 - missing_total / words_total if words_total else 1,
             os.path.join(sweep.folder, 'words.tsv')))
    low = sorted((1 - m / t, p, t, m) for p, t, m in rows if t and m / t > 0.05)
    print('  files under 95 %%: %d, under 90 %%: %d' % (len(low), sum(1 for r in low if r[0] < 0.9)))
    for recall, path, total, missing in low:
        print('  %.3f\t%d/%d missing\t%s' % (recall, missing, total, path))

    print('\n(e) U+FFFD in Text books (book / mutool text):')
    for path, in_book, in_mutool in replacement:
        print('  %d / %d\t%s' % (in_book, in_mutool, path))
    print('  total: %d books, %d characters' % (len(replacement), sum(r[1] for r in replacement)))

    print('\n(f) timeouts and crashes:')
    broken = [(m, r['result'], p) for (p, m), r in runs.items() if r['result'] not in ('ok', 'failed')]
    for mode, result, path in sorted(broken):
        print('  %s\t%s\t%s' % (mode, result, path))
    print('  total: %d' % len(broken))

    print('\n(g) time and memory:')
    for mode in sweep.modes:
        done = [r for (p, m), r in runs.items() if m == mode]
        results = collections.Counter(r['result'] for r in done)
        seconds = [r['seconds'] for r in done]
        peaks = [r['peak'] for r in done if r['peak'] > 0]
        worst = max(done, key=lambda r: r['peak'], default=None)
        print('  %s: %d runs (%s); %.1f s in all, median %.3f s; peak memory median %d KiB, max %d KiB%s'
              % (mode, len(done), ', '.join('%s %d' % kv for kv in sorted(results.items())), sum(seconds),
                 median(seconds), median(peaks), max(peaks, default=0),
                 ' (%s)' % [p for (p, m), r in runs.items() if r is worst][0] if worst else ''))
    print()


def compare(before, after):
    print('== changes from %s to %s' % (before.folder, after.folder))
    common = [p for p in after.files if p in before.number]
    for mode in after.modes:
        if mode not in before.modes:
            continue
        changed_result, changed_pages, changed_text, changed_markup = [], [], [], []
        ratios, time_before, time_after = [], 0.0, 0.0
        for path in common:
            old, new = before.runs.get((path, mode)), after.runs.get((path, mode))
            if old is None or new is None:
                continue
            if old['result'] != new['result']:
                changed_result.append('%s -> %s\t%s' % (old['result'], new['result'], path))
            elif old['pages'] != new['pages']:
                changed_pages.append('%s -> %s\t%s' % (old['pages'], new['pages'], path))
            if succeeded(old) and succeeded(new):
                time_before += old['seconds']
                time_after += new['seconds']
                if old['seconds'] > 0.05:
                    ratios.append(new['seconds'] / old['seconds'])
                old_pages, new_pages = book_pages(old['book']), book_pages(new['book'])
                texts = [n for n in sorted(set(old_pages) | set(new_pages))
                         if text_of(old_pages.get(n, '')) != text_of(new_pages.get(n, ''))]
                markup = [n for n in sorted(set(old_pages) | set(new_pages))
                          if n not in texts and masked(old_pages.get(n, '')) != masked(new_pages.get(n, ''))]
                if texts:
                    changed_text.append('pages %s\t%s' % (','.join(map(str, texts[:20])), path))
                if markup:
                    changed_markup.append('pages %s\t%s' % (','.join(map(str, markup[:20])), path))
        print('\n%s mode:' % mode)
        for title, lines in (('results changed', changed_result), ('reported pages changed', changed_pages),
                             ('book text changed', changed_text), ('markup changed, text the same', changed_markup)):
            print('  %s: %d' % (title, len(lines)))
            for line in lines:
                print('    ' + line)
        if ratios:
            print('  time (books made by both): %.1f s -> %.1f s (%.3f); median per-file ratio %.3f'
                  % (time_before, time_after, time_after / time_before if time_before else 0, median(ratios)))
    print()


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    sweeps = [Sweep(folder) for folder in sys.argv[1:]]
    for sweep in sweeps:
        report(sweep)
    if len(sweeps) == 2:
        compare(*sweeps)


if __name__ == '__main__':
    main()
