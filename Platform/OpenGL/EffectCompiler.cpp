/*
 * Takes one HLSL entry point through glslang to SPIR-V and through SPIRV-Cross to GLSL text. A
 * vertex body first has its position semantic rewritten as text; ToSpirv then compiles and links
 * it and refuses oversized arrays. CompileEffectStage reflects on the SPIR-V, and gives inputs,
 * outputs, samplers and the globals' block their agreed names and locations. Those edits must
 * precede the final compile call, because the GLSL is printed from them. The output structure is
 * filled along the way, so after a false return its contents are partial.
 */
#include "Platform/OpenGL/EffectCompiler.h"

// The installed glslang is built with its HLSL front end; its header hides
// the HLSL switches unless told.
#ifndef ENABLE_HLSL
#define ENABLE_HLSL 1
#endif
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "Platform/OpenGL/EffectConventions.h"

namespace Platform {

namespace {

// glslang needs its process-wide setup before the first shader object exists; call_once also makes
// a second thread wait until a setup in progress has finished.
void StartGlslang()
{
    static std::once_flag once;
    std::call_once(once, [] { glslang::InitializeProcess(); });
}

// "COLOR" and "color0" are both COLOR0.
std::string Semantic(const char* text)
{
    // Upper-cases the text and appends an index if the last character is no digit: "TexCoord"
    // gives TEXCOORD0, "texcoord1" gives TEXCOORD1. An empty text becomes "0", which matches no
    // semantic, so the callers' checks for vertex inputs and pixel outputs refuse it.
    std::string s;
    for (const char* c = text; *c; ++c)
        s += char(std::toupper(static_cast<unsigned char>(*c)));
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s.back())))
        s += '0';
    return s;
}

// The vertex input location of a semantic, or -1.
int InputLocation(const std::string& semantic)
{
    // Matches the name as a prefix and reads the index after it. With four normal sets, NORMAL3
    // gives first + 3 and NORMAL4 gives -1.
    auto indexed = [&](const char* name, int count, unsigned first) {
        size_t len = std::strlen(name);
        if (semantic.compare(0, len, name) != 0)
            return -1;
        int index = std::atoi(semantic.c_str() + len);
        return index < count ? int(first) + index : -1;
    };
    // Position and colour exist once each, so POSITION1 or COLOR1 falls through to the indexed
    // tries and ends as -1.
    if (semantic == "POSITION0")
        return int(kPositionLocation);
    if (semantic == "COLOR0")
        return int(kColourLocation);
    int at = indexed("TEXCOORD", kTexCoordSets, kTexCoordLocation0);
    if (at >= 0)
        return at;
    return indexed("NORMAL", kNormalSets, kNormalLocation0);
}

// The cast matters: isalnum is undefined for negative values, which a plain char above 127 can be.
bool WordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The next whole-word `word` at or after `from`, or npos.
size_t FindWord(const std::string& s, const std::string& word, size_t from, size_t to)
{
    // The match itself must end by `to`, but the neighbouring characters are looked up in the
    // whole string, so a longer name cut by the range's end is not taken for the word. Searching
    // for "main" in "mainVS main" passes over the first hit and returns the second.
    for (size_t at = s.find(word, from); at != std::string::npos && at + word.size() <= to;
         at = s.find(word, at + 1)) {
        bool before = at == 0 || !WordChar(s[at - 1]);
        bool after = at + word.size() >= s.size() || !WordChar(s[at + word.size()]);
        if (before && after)
            return at;
    }
    return std::string::npos;
}

// Returns s.size() when only spaces are left, so callers compare the result with the size before
// they index.
size_t SkipSpace(const std::string& s, size_t at)
{
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at])))
        ++at;
    return at;
}

// Rewrites ": POSITION" (or POSITION0, any case) to ": SV_Position" in [from, to).
void PositionToSvPosition(std::string& s, size_t from, size_t to)
{
    // Works on each colon and the word behind it. A name that is neither POSITION nor POSITION0,
    // such as POSITION1, is left alone.
    for (size_t at = from; at < to && at < s.size(); ++at) {
        if (s[at] != ':')
            continue;
        size_t word = SkipSpace(s, at + 1);
        size_t end = word;
        while (end < s.size() && WordChar(s[end]))
            ++end;
        std::string name = s.substr(word, end - word);
        for (char& c : name)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        if (end <= to && (name == "POSITION" || name == "POSITION0")) {
            // The replacement is longer (11 characters for 8 or 9), so `to` moves along by 3 or 2
            // to keep covering the same text. Callers holding offsets behind this range must
            // correct them by the growth of the string.
            s.replace(word, end - word, "SV_Position");
            to += std::strlen("SV_Position") - (end - word);
        }
    }
}

// D3D9 bodies give the vertex position the semantic POSITION; the HLSL front
// end wants SV_Position on the entry's output: in the structure it returns,
// on its out parameters and on its own return semantic. Plain scanning, no
// backtracking: the text is untrusted.
std::string PositionRewritten(const std::string& body, const std::string& entry)
{
    std::string out = body;
    size_t name = std::string::npos;
    // Takes the first whole-word use of the entry's name that is followed by a parenthesis and has
    // something before it. If there is none, the text goes back unchanged.
    for (size_t at = FindWord(out, entry, 0, out.size()); at != std::string::npos;
         at = FindWord(out, entry, at + 1, out.size())) {
        size_t open = SkipSpace(out, at + entry.size());
        if (open < out.size() && out[open] == '(' && at > 0) {
            name = at;
            break;
        }
    }
    if (name == std::string::npos)
        return out;
    // The return type: the word before the entry's name.
    size_t typeEnd = name;
    // Walks backwards over the spaces and then over the word: "VSOut main(" gives "VSOut". A
    // built-in type such as float4 matches no structure later on, and only the parameters and the
    // return semantic are then rewritten.
    while (typeEnd > 0 && std::isspace(static_cast<unsigned char>(out[typeEnd - 1])))
        --typeEnd;
    size_t typeStart = typeEnd;
    while (typeStart > 0 && WordChar(out[typeStart - 1]))
        --typeStart;
    std::string type = out.substr(typeStart, typeEnd - typeStart);

    // Parameters and return semantic first: the structure comes before them in the text.
    size_t open = out.find('(', name);
    size_t close = out.find(')', open);
    if (close != std::string::npos) {
        size_t param = open + 1;
        // Goes through the parameters one by one, each reaching to the next comma or, for the
        // last, to the closing parenthesis. Plain inputs are skipped, because their POSITION has
        // to survive for InputLocation to recognise.
        while (param < close) {
            size_t comma = out.find(',', param);
            size_t end = comma == std::string::npos || comma > close ? close : comma;
            size_t first = SkipSpace(out, param);
            bool output = out.compare(first, 4, "out ") == 0 || out.compare(first, 6, "inout ") == 0;
            if (output) {
                size_t before = out.size();
                PositionToSvPosition(out, first, end);
                // A rewrite shifts the text behind it, so both ends move by the growth. After "out
                // float4 p : POSITION" they move by 3; otherwise the next parameter would start
                // inside this one.
                close += out.size() - before;
                end += out.size() - before;
            }
            param = end + 1;
        }
        // A return semantic stands between the closing parenthesis and the opening brace. Stopping
        // at the brace keeps colons in the function's body, such as those of a conditional
        // expression, out of reach.
        size_t after = SkipSpace(out, close + 1);
        size_t bodyStart = out.find('{', after);
        if (after < out.size() && out[after] == ':' && bodyStart != std::string::npos)
            PositionToSvPosition(out, after, bodyStart);
    }
    if (!type.empty()) {
        // Looks only before the return type, where a structure must be declared to be used there.
        // The edits so far were behind that point, so typeStart is still right.
        for (size_t at = FindWord(out, "struct", 0, typeStart); at != std::string::npos;
             at = FindWord(out, "struct", at + 1, typeStart)) {
            size_t n = SkipSpace(out, at + 6);
            // The character after the name is checked too, so that the type VSOut does not match a
            // structure called VSOut2.
            if (out.compare(n, type.size(), type) != 0 || (n + type.size() < out.size() && WordChar(out[n + type.size()])))
                continue;
            size_t brace = out.find('{', n);
            size_t end = brace == std::string::npos ? brace : out.find('}', brace);
            if (end != std::string::npos)
                PositionToSvPosition(out, brace, end);
            break;
        }
    }
    return out;
}

// The largest array the SPIR-V declares (arrays of arrays multiplied),
// found before a driver is asked to lay it out.
uint64_t LargestArray(const std::vector<unsigned>& spirv)
{
    // OpConstant carries its result id in word 2 and its value in word 3. OpTypeArray carries its
    // result id in word 1, the element type in word 2 and the id of the length constant in word 3.
    constexpr unsigned kOpConstant = 43, kOpTypeArray = 28;
    std::unordered_map<unsigned, uint64_t> constants, arrays;
    uint64_t largest = 0;
    // Instructions start after the five header words; the first word of each holds its length in
    // the upper half and its opcode in the lower. One pass is enough, because SPIR-V declares
    // constants and element types before the arrays that use them.
    for (size_t at = 5; at < spirv.size();) {
        const unsigned words = spirv[at] >> 16, op = spirv[at] & 0xFFFF;
        // A length of zero would keep the loop on the spot forever, and one past the end would
        // read outside the vector.
        if (words == 0 || at + words > spirv.size())
            break;
        if (op == kOpConstant && words >= 4)
            constants[spirv[at + 2]] = spirv[at + 3];
        if (op == kOpTypeArray && words >= 4) {
            auto length = constants.find(spirv[at + 3]);
            auto inner = arrays.find(spirv[at + 2]);
            uint64_t n = length == constants.end() ? 0 : length->second;
            // For float a[4][300] the inner type is recorded as 300 and the outer one becomes
            // 1200. Capping at 32 bits keeps the next multiplication within 64 bits however deep
            // the nesting is.
            if (inner != arrays.end())
                n = std::min<uint64_t>(n * inner->second, UINT32_MAX);
            arrays[spirv[at + 1]] = n;
            largest = std::max(largest, n);
        }
        at += words;
    }
    return largest;
}

// Parses, links and generates SPIR-V for one stage, then applies the array limit. When parsing or
// linking fails, *error receives glslang's own log.
bool ToSpirv(const std::string& body, const std::string& entry, bool vertex, std::vector<unsigned>* spirv,
             std::string* error)
{
    StartGlslang();
    EShLanguage stage = vertex ? EShLangVertex : EShLangFragment;
    glslang::TShader shader(stage);
    const char* text = body.c_str();
    int length = int(body.size());
    // The shader keeps the pointer and not a copy, so body has to outlive the parse.
    shader.setStringsWithLengths(&text, &length, 1);
    shader.setEntryPoint(entry.c_str());
    shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientVulkan, 100);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    // Makes glslang write the HLSL semantics into the SPIR-V as decorations. CompileEffectStage
    // reads them back as UserSemantic; without them it could not tell one input from another.
    shader.setEnvTargetHlslFunctionality1();
    shader.setDxPositionW(false);
    auto messages = EShMessages(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl | EShMsgHlslDX9Compatible |
                                EShMsgHlslLegalization);
    if (!shader.parse(GetDefaultResources(), 100, false, messages)) {
        *error = shader.getInfoLog();
        return false;
    }
    // glslang wants a program destroyed before the shaders linked into it. Declaring it after the
    // shader gives that order on each return.
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(messages)) {
        *error = program.getInfoLog();
        return false;
    }
    glslang::SpvOptions options;
    options.disableOptimizer = false;
    options.validate = false;
    glslang::GlslangToSpv(*program.getIntermediate(stage), *spirv, &options);
    if (spirv->empty())
        return false;
    // Measured on the SPIR-V, so lengths written as constant expressions are already worked out.
    // 1024 elements pass and 1025 are refused.
    const uint64_t largest = LargestArray(*spirv);
    if (largest > kMaxEffectArrayElements) {
        *error = entry + ": an array of " + std::to_string(largest) + " elements (at most " +
                 std::to_string(kMaxEffectArrayElements) + ")";
        return false;
    }
    return true;
}

// Owns the SPIRV-Cross context together with what is allocated from it: the parsed code, the
// compiler and the strings it returns. That is why CompileEffectStage can return early without
// freeing anything. The callback holds this object's address, so it must stay where it was
// constructed.
struct CrossContext {
    spvc_context context = nullptr;
    std::string lastError;
    CrossContext()
    {
        spvc_context_create(&context);
        spvc_context_set_error_callback(
            context, [](void* user, const char* text) { static_cast<CrossContext*>(user)->lastError = text; }, this);
    }
    ~CrossContext() { spvc_context_destroy(context); }
};

} // namespace

// Compiles the stage, then walks the reflected inputs, outputs, samplers and uniform buffers
// before printing the GLSL.
bool CompileEffectStage(const std::string& body, const std::string& entry, bool vertex, EffectStageGlsl* out,
                        std::string* error)
{
    std::vector<unsigned> spirv;
    std::string source = vertex ? PositionRewritten(body, entry) : body;
    if (!ToSpirv(source, entry, vertex, &spirv, error))
        return false;

    CrossContext cross;
    spvc_parsed_ir ir = nullptr;
    spvc_compiler compiler = nullptr;
    // The parsed code passes to the compiler here, so ir is not to be used afterwards.
    if (spvc_context_parse_spirv(cross.context, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(cross.context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                     &compiler) != SPVC_SUCCESS) {
        *error = "SPIRV-Cross: " + cross.lastError;
        return false;
    }
    spvc_resources resources = nullptr;
    spvc_compiler_create_shader_resources(compiler, &resources);
    const spvc_reflected_resource* list = nullptr;
    size_t count = 0;

    // Vertex inputs at their semantic's location; varyings named by semantic.
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &list, &count);
    for (size_t i = 0; i < count; ++i) {
        const char* semantic = spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationUserSemantic);
        std::string s = Semantic(semantic ? semantic : "");
        if (vertex) {
            int location = InputLocation(s);
            if (location < 0) {
                *error = entry + ": the vertex input semantic " + s + " is not supported";
                return false;
            }
            spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, unsigned(location));
        } else {
            // GLSL 330 matches varyings between stages by name, so the location goes and the name
            // carries the meaning: TEXCOORD1 is kv_TEXCOORD1 here and in the vertex outputs below,
            // whatever order either stage declares it in.
            spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationLocation);
            spvc_compiler_set_name(compiler, list[i].id, ("kv_" + s).c_str());
        }
    }
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &list, &count);
    for (size_t i = 0; i < count; ++i) {
        const char* semantic = spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationUserSemantic);
        std::string s = Semantic(semantic ? semantic : "");
        // The position is a built-in after its rewrite to SV_Position, and SPIRV-Cross does not
        // list built-ins among these outputs, so it is not renamed.
        if (vertex) {
            spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationLocation);
            spvc_compiler_set_name(compiler, list[i].id, ("kv_" + s).c_str());
        } else {
            // Both spellings of the first render target are accepted; Semantic has already turned
            // COLOR into COLOR0 and SV_Target into SV_TARGET0.
            if (s != "COLOR0" && s != "SV_TARGET0") {
                *error = entry + ": a pixel output other than COLOR0 (" + s + ") is not supported";
                return false;
            }
            spvc_compiler_set_name(compiler, list[i].id, kEffectTargetName);
            spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, 0);
        }
    }

    // Samplers: register(sN) is unit N.
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, &list, &count);
    for (size_t i = 0; i < count; ++i) {
        unsigned unit = spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationBinding);
        if (unit >= unsigned(kEffectSamplerUnits)) {
            *error = entry + ": the sampler " + list[i].name + " is on s" + std::to_string(unit) + " (s0-s3 only)";
            return false;
        }
        // register(s2) becomes the uniform kv_s2 with the pair ("kv_s2", 2), the same in either
        // stage. GLSL 330 cannot state a unit in the text, so the pair carries it. Entries are
        // appended, so the list should arrive empty.
        std::string name = "kv_s" + std::to_string(unit);
        spvc_compiler_set_name(compiler, list[i].id, name.c_str());
        out->samplers.emplace_back(name, int(unit));
    }

    // The globals' block and its layout.
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &count);
    if (count > 1) {
        *error = entry + ": more than one constant buffer";
        return false;
    }
    // Reset first, so that a stage without globals reports size 0 and no members.
    out->block = EffectBlockLayout{};
    if (count == 1) {
        spvc_compiler_set_name(compiler, list[0].base_type_id, kEffectBlockName);
        spvc_type block = spvc_compiler_get_type_handle(compiler, list[0].base_type_id);
        size_t size = 0;
        spvc_compiler_get_declared_struct_size(compiler, block, &size);
        out->block.size = uint32_t(size);
        unsigned members = spvc_type_get_num_member_types(block);
        // Records where each global lies in the block. A float4x4 gives vectorSize 4 and columns
        // 4, with rowMajor telling which way its vectors are stored.
        for (unsigned m = 0; m < members; ++m) {
            EffectBlockMember member;
            const char* name = spvc_compiler_get_member_name(compiler, list[0].base_type_id, m);
            member.name = name ? name : "";
            unsigned offset = 0;
            spvc_compiler_type_struct_member_offset(compiler, block, m, &offset);
            member.offset = offset;
            spvc_type type = spvc_compiler_get_type_handle(compiler, spvc_type_get_member_type(block, m));
            member.vectorSize = spvc_type_get_vector_size(type);
            member.columns = spvc_type_get_columns(type);
            member.rowMajor =
                spvc_compiler_has_member_decoration(compiler, list[0].base_type_id, m, SpvDecorationRowMajor);
            // The stride has to be asked for, as it is not the element's size: in a std140 block a
            // float array advances 16 bytes per element. Single values keep the defaults of 1
            // element and stride 0.
            if (spvc_type_get_num_array_dimensions(type) > 0) {
                member.elements = uint32_t(spvc_type_get_array_dimension(type, 0));
                unsigned stride = 0;
                spvc_compiler_type_struct_member_array_stride(compiler, block, m, &stride);
                member.arrayStride = stride;
            }
            out->block.members.push_back(member);
        }
    }

    // Must follow the renaming above. With the 420pack extension off, the text stays within plain
    // GLSL 330 and has no binding qualifiers.
    spvc_compiler_options options = nullptr;
    spvc_compiler_create_compiler_options(compiler, &options);
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 330);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_FALSE);
    spvc_compiler_install_compiler_options(compiler, options);
    const char* glsl = nullptr;
    if (spvc_compiler_compile(compiler, &glsl) != SPVC_SUCCESS || !glsl) {
        *error = entry + ": SPIRV-Cross: " + cross.lastError;
        return false;
    }
    // The text belongs to the context, which is destroyed on return, so it is copied here.
    out->glsl = glsl;
    return true;
}

} // namespace Platform
