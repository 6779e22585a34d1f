#pragma once
// Reading a "Path" object of an instance file. With the reader on the
// object's entry, the path and its nodes are made by the game's factories
// (the engine's classes when there is no game), every deeper entry is read,
// and the reader is left on the entry after the block. Refused keys are
// logged with "Path property" or "Path node property" and skipped. The
// tangents and times are computed before the path is returned; null when
// the factory made none (the block is still passed over).
class Path;
class PathNode;
class PropertyReader;

Path* ReadPath(PropertyReader& reader);
// With the reader on a "Node" entry: the node of its deeper entries.
PathNode* ReadPathNode(PropertyReader& reader);
