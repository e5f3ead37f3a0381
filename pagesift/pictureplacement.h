#ifndef PICTUREPLACEMENT_H
#define PICTUREPLACEMENT_H

// Puts each picture of a page where a reader meets it in the arranged text.
// A picture about as high as a line of text and standing in it (or right
// beside it) goes into that line, between the words it stands between. A
// picture with text lying on it (a page background, a scan under its
// recognised text, a diagram with its labels) goes before the paragraph
// that holds the first of those lines, so that it cuts no paragraph apart.
// Any other picture stands on a line of its own in its column, before the
// first line below its middle: a caption below it follows it and one above
// it comes first. A paragraph that runs on beside or across it stays whole:
// the picture then goes before that paragraph when it starts no lower, else
// after it. A picture beside no section, above, between or below them, is a
// section of its own there, as are pictures on a page without text.

#include "pagelayout.h"

#include <vector>

namespace conversion {

void placePictures(const pageContent& page, std::vector<layoutSection>& sections);

} // namespace conversion

#endif
