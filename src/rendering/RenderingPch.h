#pragma once
// The OGRE headers nearly every rendering source includes, compiled once.

#include <Ogre.h>
#include <OgreFont.h>
#include <OgreFontManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreOverlaySystem.h>
#include <OgreTextAreaOverlayElement.h>

#include <map>
#include <memory>
#include <string>
#include <vector>
