// Language files: a bad file raises OGRE's invalid-parameters or
// invalid-state exception and leaves no texts; any file that loads gives
// texts that convert back to UTF-8, and every caption translates without
// fault over its table.

#include "FuzzSupport.h"

#include "gui/Localisation.h"

#include <OgreException.h>
#include <qapf/Utf.h>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = vfuzz::scratch_path("xx.xml");
  vfuzz::write_file(path, data, size);
  ov::LocalisationManager m;
  try {
    m.load_language_file(path);
  } catch (const Ogre::InvalidParametersException&) {
    VFUZZ_CHECK(m.get_table().empty());
    return 0;
  } catch (const Ogre::InvalidStateException&) {
    VFUZZ_CHECK(m.get_table().empty());
    return 0;
  }
  for (const auto& [id, text] : m.get_table()) {
    // Texts are well-formed UTF-16 (utf16_to_utf8 raises otherwise).
    const std::string back = qapf::utf16_to_utf8(text);
    VFUZZ_CHECK(back.size() <= size);
    VFUZZ_CHECK(m.get_text(id) == text);
    // Every text as a caption of bracketed identifiers of the table itself.
    std::wstring caption = L"[" + qapf::utf8_to_utf16(id) + L"]" + text + L"[";
    (void)m.translate_caption(caption, "fuzz");
    (void)m.get_formatted_text(id, text, text);
  }
  return 0;
}
