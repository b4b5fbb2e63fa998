/*
 * Defines the content sub-commands on a CLI11 app and runs the one that was parsed. Parsing writes
 * the argument values straight into one shared ContentOptions, which the matching run function
 * reads afterwards, so the order is AddContentCommands, the app's parse, then
 * ContentCommands::Run. The run functions hand these values to the packing helpers and print a
 * summary on standard output. Failures leave as exceptions, so a summary appears only after the
 * work has succeeded.
 */
#include "tools/pack/ContentCommands.h"

#include <iostream>

#include "platform/assets/TextFile.h"
#include "tools/pack/ContentFolder.h"
#include "tools/pack/HashListMaker.h"

namespace fs = std::filesystem;

namespace pack {

// One struct serves all three commands, and each fills only its own part: version sets just
// versionText and out, while cdn sets everything except versionText. It stays outside the unnamed
// namespace because the header forward-declares it in pack.
struct ContentOptions {
    std::string dir;
    std::string out;
    PathSelection selection;
    std::string versionText;
    ContentGroup group;
};

namespace {

int RunHashList(const ContentOptions& options) {
    const auto files = SelectFiles(options.dir, options.selection, options.out);
    const auto lines = HashFiles(files);
    engine::WriteFileAtomically(options.out, HashListText(lines));
    std::cout << "wrote hash list of " << lines.size() << " files to " << options.out << "\n";
    return 0;
}

int RunVersion(const ContentOptions& options) {
    // Runs before the write, so a text it rejects by throwing never replaces an existing version
    // file.
    CheckVersionText(options.versionText);
    engine::WriteFileAtomically(options.out, options.versionText);
    std::cout << "wrote version " << options.versionText << " to " << options.out << "\n";
    return 0;
}

int RunCdn(const ContentOptions& options) {
    // The two counts differ when some resources were there already: a group of 10 files with 3 new
    // ones prints "10 files, 3 new resources".
    const auto result = WriteCdnGroup(options.dir, options.selection, options.group, options.out);
    std::cout << "wrote group " << options.group.entry << " of " << options.group.platform << " ("
              << result.lines.size() << " files, " << result.copied << " new resources) to "
              << options.out << "\n";
    return 0;
}

// A repeatable option that takes one value per use, so "--prefix a DIR" leaves DIR positional.
void AddPrefixOptions(CLI::App& command, ContentOptions& options, bool withExcluded) {
    // TakeAll keeps the value of every use, so "--prefix a --prefix b" gives the list a, b.
    command
        .add_option("--prefix", options.selection.prefixes,
                    "list only paths that begin with P (repeatable)")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    if (withExcluded) {
        command
            .add_option("--exclude-prefix", options.selection.excluded,
                        "leave out paths that begin with P (repeatable)")
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }
}

}  // namespace

ContentCommands AddContentCommands(CLI::App& app) {
    // CLI11 keeps references to these fields and fills them during the parse, after this function
    // has returned. The shared pointer handed back in commands keeps them alive at a fixed address
    // until then.
    auto options = std::make_shared<ContentOptions>();
    ContentCommands commands;
    commands.hashlist = app.add_subcommand(
        "hashlist", "write the hash list (path,size,md5 per line) of the files below a folder");
    commands.hashlist->add_option("dir", options->dir, "folder of bundles")
        ->required()
        ->check(CLI::ExistingDirectory);
    AddPrefixOptions(*commands.hashlist, *options, true);
    commands.hashlist->add_option("-o", options->out, "hash-list file")->required();

    commands.version =
        app.add_subcommand("version", "write a version file: two to four components, no line end");
    commands.version->add_option("text", options->versionText, "the version, as 1.0.5")->required();
    commands.version->add_option("-o", options->out, "version file")->required();

    commands.cdn = app.add_subcommand(
        "cdn", "add one group's files and hash list to the content folder a CDN serves");
    commands.cdn->add_option("--platform", options->group.platform, "platform folder (android)")
        ->required();
    // The dollar signs need single quotes in a POSIX shell, which would otherwise expand them and
    // pass a different entry.
    commands.cdn
        ->add_option("--entry", options->group.entry,
                     "the group's whole version entry, as $DEFAULT_RES$1$0$5")
        ->required();
    AddPrefixOptions(*commands.cdn, *options, true);
    commands.cdn->add_option("dir", options->dir, "folder of bundles")
        ->required()
        ->check(CLI::ExistingDirectory);
    commands.cdn->add_option("-o", options->out, "content folder")->required();
    commands.options = options;
    return commands;
}

// The null checks let a default-made ContentCommands answer -1 as well. Should several commands be
// parsed, only the first in the order below runs.
int ContentCommands::Run() const {
    if (hashlist != nullptr && hashlist->parsed()) {
        return RunHashList(*options);
    }
    if (version != nullptr && version->parsed()) {
        return RunVersion(*options);
    }
    if (cdn != nullptr && cdn->parsed()) {
        return RunCdn(*options);
    }
    return -1;
}

}  // namespace pack
