/*
 * Keeps the settings given through the setters and, on each parse, hands them to a new parseRun
 * that reads the given request or else the constructor's one; the run's problems and unread pages
 * then replace those of the previous parse.
 */
#include "pdfparser.h"

#include "parserun.h"

namespace conversion {

pdfParser::pdfParser(pdfParseConf* conf)
    : m_conf(conf)
{
}

void pdfParser::setParseProgress(pdfParseProgress* progress)
{
    m_progress = progress;
}

void pdfParser::setPageParseFunc(pageParseFunc func)
{
    m_pageFunc = func;
}

void pdfParser::setPictureFolder(const QString& folder)
{
    m_pictureFolder = folder;
}

QString pdfParser::pictureFolder() const
{
    return m_pictureFolder;
}

void pdfParser::setCompoundsHook(std::function<void(readingWorker&)> hook)
{
    m_compoundsHook = std::move(hook);
}

void pdfParser::parse(pdfParseConf* conf)
{
    parseRun run(m_progress, m_pageFunc, m_pictureFolder, m_compoundsHook);
    run.run(conf ? conf : m_conf);
    // The run ends with this call, so its results are copied here for lastError and unreadPages.
    m_lastError = run.problems();
    m_unreadPages = run.unreadPages();
}

QString pdfParser::lastError() const
{
    return m_lastError;
}

std::vector<int> pdfParser::unreadPages() const
{
    return m_unreadPages;
}

} // namespace conversion
