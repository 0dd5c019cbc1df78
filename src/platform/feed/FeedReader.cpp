/*
 * Collects item titles in one streaming pass over the XML. Start tags open items and titles, text
 * gathers while a title is open, and end tags store the title or close the item. The result is
 * built after the whole document has parsed, so an error near the end discards every title.
 */
#include "platform/feed/FeedReader.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <optional>

namespace tolvane::platform {

FeedTitles readFeedTitles(std::string_view document) {
    FeedTitles out;
    // fromRawData does not copy, so the document's bytes must stay alive while the reader runs.
    QXmlStreamReader xml(
        QByteArray::fromRawData(document.data(), static_cast<qsizetype>(document.size())));
    // Each item in the order it opened, with its title once one is found inside it.
    std::vector<std::optional<std::string>> items;
    std::vector<std::size_t> openItems;  // indexes into items, innermost last
    int titleDepth = 0;                  // > 0 inside a title that some open item takes
    QString titleText;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                if (titleDepth > 0) {
                    // Depth tracks elements nested in the title: "<title>a<b>c</b></title>" goes
                    // 1, 2, 1, 0 and yields "ac". An item in there is not counted.
                    ++titleDepth;
                } else if (xml.qualifiedName() == QLatin1String("item")) {
                    items.emplace_back();
                    openItems.push_back(items.size() - 1);
                } else if (xml.qualifiedName() == QLatin1String("title")) {
                    bool wanted = false;
                    for (std::size_t i : openItems) wanted = wanted || !items[i];
                    if (wanted) {
                        titleDepth = 1;
                        titleText.clear();
                    }
                }
                break;
            case QXmlStreamReader::Characters:
                if (titleDepth > 0) titleText += xml.text();
                break;
            case QXmlStreamReader::EndElement:
                if (titleDepth > 0) {
                    if (--titleDepth == 0) {
                        // The first title inside each open item that has none yet.
                        const std::string text = titleText.trimmed().toStdString();
                        // One title can serve several items: an outer item without its own yet
                        // takes the inner one's. An empty title is stored too, and so does not
                        // count as missing.
                        for (std::size_t i : openItems)
                            if (!items[i]) items[i] = text;
                    }
                } else if (xml.qualifiedName() == QLatin1String("item") && !openItems.empty()) {
                    openItems.pop_back();
                }
                break;
            default:
                break;
        }
    }
    if (xml.hasError()) {
        out.wellFormed = false;
        out.error = xml.errorString().toStdString();
        return out;
    }
    for (const auto& title : items) {
        if (!title) {
            out.stoppedAtUntitledItem = true;
            break;
        }
        out.titles.push_back(*title);
    }
    return out;
}

}  // namespace tolvane::platform
