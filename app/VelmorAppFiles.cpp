// Opening, dropping and saving sample and gel files, and dropped pictures.
#include "app/VelmorApp.h"

#include "gel/GelView.h"
#include "model/Budget.h"
#include "model/Config.h"
#include "model/Gel.h"
#include "model/Sample.h"
#include "platform/core/Exception.h"
#include "platform/core/FileIO.h"
#include "platform/core/JsonTree.h"
#include "platform/core/XmlTree.h"
#include "platform/desktop/FileDialogs.h"
#include "platform/gfx/ImageIo.h"
#include "platform/gfx/Texture.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"

#include <iostream>
#include <optional>

namespace velmor {

namespace {

// The last dot of the file name and what follows it, so a file named ".json" is a JSON file
// (path libraries differ on whether that whole name is a stem).
std::string fileExtension(const boost::filesystem::path& path) {
    std::string name = path.filename().string();
    if (name == "." || name == "..")
        return {};
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// True when a number in the tree is NaN or infinite: the writer would put null or 1e+9999
// there, which no reader takes back, so such a file could never be opened again.
bool holdsNonFiniteNumber(const JsonTree& node) {
    if (node.getNodeType() == JsonTree::NODE_VALUE && node.getValueType() == JsonTree::VALUE_DOUBLE) {
        try {
            node.getValue<double>(); // "nan" and "inf" never convert
        } catch (const ExcNonConvertible&) {
            return true;
        }
    }
    for (const JsonTree& child : node)
        if (holdsNonFiniteNumber(child))
            return true;
    return false;
}

// Writes the payload in its save-file wrapper to path. Nothing when saved, else why not: the
// system's error text, or the text of whatever refused the model.
std::optional<std::string> writeSaveFile(const VelmorApp& app, const boost::filesystem::path& path,
                                         const std::function<JsonTree()>& makePayload,
                                         const std::string& type) {
    auto because = [](const std::string& text) { return text.empty() ? std::string("Unknown error") : text; };
    try {
        JsonTree root = app.wrapJsonToSaveInFile(makePayload(), type);
        if (holdsNonFiniteNumber(root))
            return "The model holds a number that is not finite";
        // Atomic: a failure leaves an existing file whole. Once the new file is in place the save
        // is done, even when the folder cannot be synced after it (one the user may write but
        // not read): that is said on a line of its own, and no failure is reported.
        const std::string unsynced = root.write(path);
        if (!unsynced.empty())
            std::cerr << "Saved .json '" << quotePath(path)
                      << "', but could not sync its folder: " << unsynced << std::endl;
        return std::nullopt;
    } catch (const ExcFileIo& e) {
        return because(e.cause()); // what() names the path, which the line shows already
    } catch (const std::exception& e) {
        return because(e.what());
    } catch (...) {
        return because("");
    }
}

// Inside a catch handler of a loader: the loader's line (line, the quoted path, and for a file
// refused by a budget the budget it passes).
void printLoadFailure(std::ostream& out, const char* line, const boost::filesystem::path& path) {
    std::string budget;
    try {
        throw;
    } catch (const ExcBudget& e) {
        budget = e.what();
    } catch (...) {
    }
    out << line << quotePath(path) << "'" << (budget.empty() ? "" : ": " + budget) << std::endl;
}

} // namespace

void VelmorApp::fileDrop(FileDropEvent event) {
    glm::vec2 position(event.getPos());
    for (const boost::filesystem::path& file : event.getFiles())
        load(file, &position, nullptr);
}

void VelmorApp::load(const boost::filesystem::path& path, const glm::vec2* dropPosition,
                     std::shared_ptr<Sample>* outSample) {
    // Compared exactly: "a.XML" is no sample file.
    std::string ext = fileExtension(path);
    if (ext == ".xml")
        loadXmlSample(path, dropPosition, outSample);
    else if (ext == ".json")
        loadJsonFile(path, dropPosition, outSample);
    else if (ext == ".jpg" || ext == ".png" || ext == ".gif")
        loadImageFile(path, dropPosition);
}

void VelmorApp::loadXmlSample(const boost::filesystem::path& path, const glm::vec2* dropPosition,
                              std::shared_ptr<Sample>* outSample) {
    try {
        XmlTree doc = XmlTree::load(path);
        std::shared_ptr<Sample> sample;
        if (doc.hasChild(Sample::kRootXMLNodeName))
            sample = std::make_shared<Sample>(doc);
        receiveSample(sample, dropPosition, outSample);
    } catch (...) {
        printLoadFailure(std::cout, "Failed to load .xml '", path);
    }
}

void VelmorApp::loadJsonFile(const boost::filesystem::path& path, const glm::vec2* dropPosition,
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
        printLoadFailure(std::cerr, "Failed to load .json '", path);
    }
}

void VelmorApp::loadImageFile(const boost::filesystem::path& path, const glm::vec2* dropPosition) {
    try {
        Surface8u surface = loadImage(path);
        auto texture = gl::Texture2d::create(surface, gl::Texture2d::Format().mipmap());
        if (!texture)
            return;
        auto view = std::make_shared<ImageView>(texture);
        Rectf frame = view->mFrame;
        if (dropPosition)
            frame.offsetCenterTo(*dropPosition);
        view->setFrame(frame);
        mViews.addView(view);
        mViews.setKeyboardFocusView(view);
    } catch (...) {
        printLoadFailure(std::cout, "Failed to load image '", path);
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
    if (lane == -1)
        return; // every lane holds a sample: discarded without a word
    // Throws past a budget, leaving the gel as it was.
    Budget::checkReplace(*gelView->mGel, lane, *sample);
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

JsonTree VelmorApp::wrapJsonToSaveInFile(const JsonTree& payload, const std::string& type) const {
    JsonTree header = JsonTree::makeObject("Velmor");
    header.addChild(JsonTree("version", kConfig.mFileFormatVersion));
    header.addChild(JsonTree("type", type));
    JsonTree root = JsonTree::makeObject();
    root.addChild(std::move(header));
    root.addChild(payload);
    return root;
}

void VelmorApp::promptUserToOpenFile() {
    if (auto path = getOpenFilePath({"json", "xml"}))
        load(*path, nullptr, nullptr);
}

void VelmorApp::promptUserToSaveGel() {
    if (std::shared_ptr<GelView> gelView = mGelView)
        promptUserToSaveGel(gelView->mGel);
}

void VelmorApp::promptUserToSaveGel(std::shared_ptr<Gel> gel) {
    if (gel)
        promptUserToSave(
            [&gel] {
                // Only what the budgets admit is written: the readers take back no more.
                Budget::checkGel(Budget::tally(*gel));
                return gel->toJson();
            },
            "gel");
}

void VelmorApp::promptUserToSaveSample(std::shared_ptr<Sample> sample) {
    if (sample)
        promptUserToSave(
            [&sample] {
                Budget::checkSample(*sample);
                return sample->toJson();
            },
            "sample");
}

void VelmorApp::promptUserToSaveSelectedSample() {
    if (isSampleSelected())
        promptUserToSaveSample(mGelView->getSample(mGelView->mSelectedMicrotube));
}

bool VelmorApp::isSampleSelected() const {
    return mGelView && mGelView->mSelectedMicrotube != -1;
}

void VelmorApp::promptUserToSave(const std::function<JsonTree()>& makePayload, const std::string& type) {
    std::optional<boost::filesystem::path> chosen = getSaveFilePath({"json"});
    if (!chosen)
        return;
    boost::filesystem::path path = *chosen;
    if (std::optional<std::string> cause = writeSaveFile(*this, path, makePayload, type)) {
        std::cerr << "Failed to save .json '" << quotePath(path) << "': " << *cause << std::endl;
        // Unlike a failed open, which loses nothing, an unseen failed save lets the user quit
        // believing the work kept.
        queueMessage("The " + type + " could not be saved.", path.string() + ": " + *cause);
    }
}

} // namespace velmor
