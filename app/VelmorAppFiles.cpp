// Reading sample and gel files into the application.
#include "app/VelmorApp.h"

#include "gel/GelView.h"
#include "model/Gel.h"
#include "model/Sample.h"
#include "platform/core/FileIO.h"
#include "platform/core/JsonTree.h"
#include "platform/core/XmlTree.h"
#include "ui/Layout.h"

#include <iostream>

namespace velmor {

namespace {

// The last dot of the file name and what follows it, so a file named ".json" is a JSON file
// (std::filesystem would call that whole name a stem).
std::string fileExtension(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    if (name == "." || name == "..")
        return {};
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

} // namespace

void VelmorApp::load(const std::filesystem::path& path, const glm::vec2* dropPosition,
                     std::shared_ptr<Sample>* outSample) {
    // Compared exactly: "a.XML" is no sample file.
    std::string ext = fileExtension(path);
    if (ext == ".xml")
        loadXmlSample(path, dropPosition, outSample);
    else if (ext == ".json")
        loadJsonFile(path, dropPosition, outSample);
}

void VelmorApp::loadXmlSample(const std::filesystem::path& path, const glm::vec2* dropPosition,
                              std::shared_ptr<Sample>* outSample) {
    try {
        XmlTree doc = XmlTree::load(path);
        std::shared_ptr<Sample> sample;
        if (doc.hasChild(Sample::kRootXMLNodeName))
            sample = std::make_shared<Sample>(doc);
        receiveSample(sample, dropPosition, outSample);
    } catch (...) {
        std::cout << "Failed to load .xml '" << quotePath(path) << "'" << std::endl;
    }
}

void VelmorApp::loadJsonFile(const std::filesystem::path& path, const glm::vec2* dropPosition,
                             std::shared_ptr<Sample>* outSample) {
    try {
        JsonTree tree = JsonTree::load(path);
        std::string type = getJsonSaveFileType(tree);
        if (type == "sample") {
            receiveSample(tryJsonToSample(tree), dropPosition, outSample);
        } else if (type == "gel") {
            std::shared_ptr<Gel> gel = tryJsonToGel(tree);
            if (gel && mGelView)
                mGelView->setGel(gel);
        } else {
            std::cerr << "Unknown json file type '" << type << "'" << std::endl;
        }
    } catch (...) {
        std::cerr << "Failed to load .json '" << quotePath(path) << "'" << std::endl;
    }
}

void VelmorApp::receiveSample(std::shared_ptr<Sample> sample, const glm::vec2* dropPosition,
                              std::shared_ptr<Sample>* outSample) {
    if (!sample)
        return;
    if (outSample) {
        *outSample = sample;
        return;
    }
    std::shared_ptr<GelView> gelView = mGelView;
    if (!gelView || !gelView->mGel)
        return;
    int lane = dropPosition ? pickLaneForDroppedSample(*dropPosition) : -1;
    if (lane == -1)
        lane = gelView->mGel->getFirstEmptyLane();
    if (lane != -1)
        gelView->setSample(lane, sample);
}

std::string VelmorApp::getJsonSaveFileType(const JsonTree& tree) const {
    if (!tree.hasChild("Velmor") || !tree.hasChild("Velmor.version") || !tree.hasChild("Velmor.type"))
        return {};
    std::string version = tree.getChild("Velmor.version").getValue();
    std::string type = tree.getChild("Velmor.type").getValue();
    std::cout << "Verified json save file, version '" << version << "', type '" << type << "'" << std::endl;
    return type;
}

std::shared_ptr<Sample> VelmorApp::tryJsonToSample(const JsonTree& tree) const {
    if (getJsonSaveFileType(tree) != "sample" || !tree.hasChild("Sample"))
        return nullptr;
    return std::make_shared<Sample>(tree.getChild("Sample"));
}

std::shared_ptr<Gel> VelmorApp::tryJsonToGel(const JsonTree& tree) const {
    if (getJsonSaveFileType(tree) != "gel" || !tree.hasChild("Gel"))
        return nullptr;
    auto gel = std::make_shared<Gel>(tree.getChild("Gel"));
    gel->setLayout(kLayout.mGelSize.x, kLayout.mGelSize.y, gel->mNumLanes, kLayout.mGelYMargin);
    return gel;
}

int VelmorApp::pickLaneForDroppedSample(glm::vec2 position) const {
    std::shared_ptr<GelView> gelView = mGelView;
    if (!gelView)
        return -1;
    int lane = gelView->pickLane(transformPoint(gelView->getRootToParentMatrix(), position));
    if (lane == -1)
        lane = gelView->pickMicrotube(transformPoint(gelView->getRootToChildMatrix(), position));
    if (lane == -1 || gelView->getSample(lane))
        return -1;
    return lane;
}

} // namespace velmor
