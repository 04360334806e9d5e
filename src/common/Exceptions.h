/*
 * Turns a failure into a thrown OGRE exception through one shared function. Each named helper
 * fixes an error code and passes its other arguments on unchanged; the shared function puts them
 * in the order OGRE's factory takes, and the factory picks the exception class from the code. A
 * handler for Ogre::Exception therefore catches them all.
 */
#pragma once
// The game's failures are OGRE exceptions, raised through these helpers with
// the source line and file, a description and the place (a class and method
// name, or a subsystem tag such as "Commando-System"). Each raise_x throws
// Ogre::XException (raise_invalid_state -> Ogre::InvalidStateException, ...).

#include <OgreException.h>

#include <string>

namespace ov {

[[noreturn]] inline void raise_exception(Ogre::Exception::ExceptionCodes code, long line,
                                         const char* file, const std::string& description,
                                         const std::string& place) {
  // Description and place come before file and line here. Both are strings, so swapping them would
  // still compile and put each text in the other's field.
  Ogre::ExceptionFactory::throwException(code, description, place, file, static_cast<int>(line));
}

[[noreturn]] inline void raise_invalid_state(long line, const char* file,
                                             const std::string& description,
                                             const std::string& place) {
  raise_exception(Ogre::Exception::ERR_INVALID_STATE, line, file, description, place);
}

[[noreturn]] inline void raise_invalid_parameters(long line, const char* file,
                                                  const std::string& description,
                                                  const std::string& place) {
  raise_exception(Ogre::Exception::ERR_INVALIDPARAMS, line, file, description, place);
}

// OGRE uses ItemIdentityException for a duplicate and for a missing item alike, but the code set
// here is the duplicate one, whichever of the two the caller means.
[[noreturn]] inline void raise_item_identity(long line, const char* file,
                                             const std::string& description,
                                             const std::string& place) {
  raise_exception(Ogre::Exception::ERR_DUPLICATE_ITEM, line, file, description, place);
}

[[noreturn]] inline void raise_file_not_found(long line, const char* file,
                                              const std::string& description,
                                              const std::string& place) {
  raise_exception(Ogre::Exception::ERR_FILE_NOT_FOUND, line, file, description, place);
}

[[noreturn]] inline void raise_internal_error(long line, const char* file,
                                              const std::string& description,
                                              const std::string& place) {
  raise_exception(Ogre::Exception::ERR_INTERNAL_ERROR, line, file, description, place);
}

[[noreturn]] inline void raise_unimplemented(long line, const char* file,
                                             const std::string& description,
                                             const std::string& place) {
  raise_exception(Ogre::Exception::ERR_NOT_IMPLEMENTED, line, file, description, place);
}

// OGRE's factory turns this write-error code into an IOException, so a handler that reads the code
// sees a write failure even if a read went wrong.
[[noreturn]] inline void raise_io(long line, const char* file, const std::string& description,
                                  const std::string& place) {
  raise_exception(Ogre::Exception::ERR_CANNOT_WRITE_TO_FILE, line, file, description, place);
}

}  // namespace ov
