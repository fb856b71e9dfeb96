// The objects of every entity kind of the kit, and the vertices and end of sequence of the
// older polylines.

#include "dwg/r2000/entities.hpp"

#include "drawing/entity_kinds.hpp"

namespace drawing::dwg {

namespace {

// The SAT text of a body as the format keeps it: every character above the space becomes
// 159 minus its code; the text is cut into blocks, and a block of size 0 ends it.
void writeAcis(BitWriter &d, const ModelerGeometry &g, Version version) {
    std::string sat;
    if (g.body)
        for (const std::string &line : g.body->satLines(version)) {
            sat += line;
            sat += '\n';
        }
    d.bit(sat.empty()); // no ACIS data
    if (!sat.empty()) {
        d.bit(true);   // unknown, always set
        d.bitShort(1); // SAT text
        for (char &ch : sat) {
            const auto c = static_cast<unsigned char>(ch);
            if (c > 0x20)
                ch = static_cast<char>(159 - c);
        }
        constexpr std::size_t kBlock = 4096;
        for (std::size_t at = 0; at < sat.size(); at += kBlock) {
            const std::string_view piece = std::string_view(sat).substr(at, kBlock);
            d.bitLong(static_cast<std::int32_t>(piece.size()));
            d.rawBytes(piece);
        }
        d.bitLong(0);
    }
    d.bit(false); // no wireframe data
    d.bit(true);  // nothing follows the ACIS data
}

// A true colour as the entity colour of R2004 and later holds it; 0 for the other methods.
std::uint32_t trueColorValue(const Color &c) {
    if (c.method() != Color::Method::True)
        return 0;
    const Rgb rgb = c.rgb();
    return 0xC2000000u | static_cast<std::uint32_t>(rgb.red) << 16 |
           static_cast<std::uint32_t>(rgb.green) << 8 | rgb.blue;
}

class EntityEncoder {
public:
    EntityEncoder(const DwgContext &cx, ObjectTarget &out, const EntityLinks &links)
        : cx_(cx), out_(out), links_(links) {}

    void operator()(const Point &e) {
        ObjectWriter w = start(kPoint, e);
        w.data().point3(e.position);
        w.data().thickness(e.thickness, w.compact());
        w.data().extrusion(e.normal, w.compact());
        w.data().bitDouble(0); // angle of the X axis
        finish(w, e);
    }

    void operator()(const Line &e) {
        ObjectWriter w = start(kLine, e);
        BitWriter &d = w.data();
        if (w.compact()) {
            const bool flat = e.start.z == 0 && e.end.z == 0;
            d.bit(flat);
            d.rawDouble(e.start.x);
            d.bitDoubleWithDefault(e.end.x, e.start.x);
            d.rawDouble(e.start.y);
            d.bitDoubleWithDefault(e.end.y, e.start.y);
            if (!flat) {
                d.rawDouble(e.start.z);
                d.bitDoubleWithDefault(e.end.z, e.start.z);
            }
        } else {
            d.point3(e.start);
            d.point3(e.end);
        }
        d.thickness(e.thickness, w.compact());
        d.extrusion(e.normal, w.compact());
        finish(w, e);
    }

    void operator()(const Circle &e) {
        ObjectWriter w = start(kCircle, e);
        circleData(w, e.center, e.radius, e.thickness, e.normal);
        finish(w, e);
    }

    void operator()(const Arc &e) {
        ObjectWriter w = start(kArc, e);
        circleData(w, e.center, e.radius, e.thickness, e.normal);
        w.data().bitDouble(e.startAngle);
        w.data().bitDouble(e.endAngle);
        finish(w, e);
    }

    void operator()(const Ellipse &e) {
        ObjectWriter w = start(kEllipse, e);
        w.data().point3(e.center);
        w.data().point3(e.majorAxis);
        w.data().point3(e.normal);
        w.data().bitDouble(e.radiusRatio);
        w.data().bitDouble(e.startParameter);
        w.data().bitDouble(e.endParameter);
        finish(w, e);
    }

    void operator()(const Text &e) {
        ObjectWriter w = start(kText, e);
        BitWriter &d = w.data();
        const Vector3d p = ocsAxes(e.normal).toOcs(e.position);
        if (w.compact()) {
            // Flags of the values left at their defaults: elevation, alignment point,
            // oblique angle, rotation, width factor, generation and both alignments.
            unsigned flags = 0x02 | 0x04 | 0x20 | 0x40 | 0x80;
            flags |= p.z == 0 ? 0x01 : 0;
            flags |= e.rotation == 0 ? 0x08 : 0;
            flags |= e.widthFactor == 1 ? 0x10 : 0;
            d.rawChar(static_cast<unsigned char>(flags));
            if (!(flags & 0x01))
                d.rawDouble(p.z);
            d.point2Raw({p.x, p.y});
            d.extrusion(e.normal, true);
            d.thickness(0, true);
            if (!(flags & 0x08))
                d.rawDouble(e.rotation);
            d.rawDouble(e.height);
            if (!(flags & 0x10))
                d.rawDouble(e.widthFactor);
            w.text(e.textString);
        } else {
            d.bitDouble(p.z);
            d.point2Raw({p.x, p.y});
            d.point2Raw({0, 0}); // alignment point
            d.point3(e.normal);
            d.bitDouble(0); // thickness
            d.bitDouble(0); // oblique angle
            d.bitDouble(e.rotation);
            d.bitDouble(e.height);
            d.bitDouble(e.widthFactor);
            w.text(e.textString);
            d.bitShort(0);
            d.bitShort(0);
            d.bitShort(0);
        }
        w.entityHandles(links_);
        w.handle(HandleCode::HardPointer, cx_.db.textStyleTable().getAt(e.styleName).handle);
        out_.add(e.handle(), w);
    }

    void operator()(const LwPolyline &e) {
        ObjectWriter w = start(kLwPolyline, e);
        BitWriter &d = w.data();
        bool bulges = false, widths = false;
        for (const LwVertex &v : e.vertices) {
            bulges = bulges || v.bulge != 0;
            widths = widths || v.startWidth > 0 || v.endWidth > 0;
        }
        const bool tilted = !(e.normal == kZAxis);
        int flags = (e.isClosed() ? 512 : 0) | (e.elevation != 0 ? 8 : 0) |
                    (e.thickness != 0 ? 2 : 0) | (tilted ? 1 : 0) | (bulges ? 16 : 0) |
                    (widths ? 32 : 0);
        d.bitShort(flags);
        if (flags & 8)
            d.bitDouble(e.elevation);
        if (flags & 2)
            d.bitDouble(e.thickness);
        if (flags & 1)
            d.point3(e.normal);
        d.bitLong(static_cast<std::int32_t>(e.vertices.size()));
        if (bulges)
            d.bitLong(static_cast<std::int32_t>(e.vertices.size()));
        if (widths)
            d.bitLong(static_cast<std::int32_t>(e.vertices.size()));
        for (std::size_t i = 0; i < e.vertices.size(); ++i) {
            const Point2d &p = e.vertices[i].point;
            if (!w.compact() || i == 0) {
                d.point2Raw(p);
            } else {
                const Point2d &q = e.vertices[i - 1].point;
                d.bitDoubleWithDefault(p.x, q.x);
                d.bitDoubleWithDefault(p.y, q.y);
            }
        }
        if (bulges)
            for (const LwVertex &v : e.vertices)
                d.bitDouble(v.bulge);
        if (widths)
            for (const LwVertex &v : e.vertices) {
                d.bitDouble(std::max(v.startWidth, 0.0));
                d.bitDouble(std::max(v.endWidth, 0.0));
            }
        finish(w, e);
    }

    void operator()(const Polyline2d &e) {
        ObjectWriter w = start(kPolyline2d, e);
        BitWriter &d = w.data();
        d.bitShort(e.flags);
        d.bitShort(0); // no curve fitting
        d.bitDouble(0);
        d.bitDouble(0);
        d.thickness(e.thickness, w.compact());
        d.bitDouble(e.elevation);
        d.extrusion(e.normal, w.compact());
        std::vector<const Entity *> vertices;
        for (const Vertex2d &v : e.vertices)
            vertices.push_back(&v);
        sequence(w, e, vertices, e.seqendHandle);
    }

    void operator()(const Polyline3d &e) {
        ObjectWriter w = start(kPolyline3d, e);
        w.data().rawChar(0);                    // no curve fitting
        w.data().rawChar(e.isClosed() ? 1 : 0); // closed
        std::vector<const Entity *> vertices;
        for (const Vertex3d &v : e.vertices)
            vertices.push_back(&v);
        sequence(w, e, vertices, e.seqendHandle);
    }

    void operator()(const PolyfaceMesh &e) {
        ObjectWriter w = start(kPolyfaceMesh, e);
        w.data().bitShort(static_cast<int>(e.vertices.size()));
        w.data().bitShort(static_cast<int>(e.faces.size()));
        std::vector<const Entity *> vertices;
        for (const PolyfaceMeshVertex &v : e.vertices)
            vertices.push_back(&v);
        for (const FaceRecord &f : e.faces)
            vertices.push_back(&f);
        sequence(w, e, vertices, e.seqendHandle);
    }

    void operator()(const Vertex2d &e) {
        ObjectWriter w = start(kVertex2d, e);
        BitWriter &d = w.data();
        d.rawChar(static_cast<unsigned char>(e.flags));
        d.point3(e.position);
        if (e.startWidth != 0 && e.startWidth == e.endWidth) {
            d.bitDouble(-e.startWidth);
        } else {
            d.bitDouble(e.startWidth);
            d.bitDouble(e.endWidth);
        }
        d.bitDouble(e.bulge);
        d.bitDouble(0); // tangent direction
        finish(w, e);
    }

    void operator()(const Vertex3d &e) {
        ObjectWriter w = start(kVertex3d, e);
        w.data().rawChar(static_cast<unsigned char>(e.flags));
        w.data().point3(e.position);
        finish(w, e);
    }

    void operator()(const PolyfaceMeshVertex &e) {
        ObjectWriter w = start(kVertexPface, e);
        w.data().rawChar(static_cast<unsigned char>(e.flags));
        w.data().point3(e.position);
        finish(w, e);
    }

    void operator()(const FaceRecord &e) {
        ObjectWriter w = start(kFaceRecord, e);
        for (int index : e.vertexIndices)
            w.data().bitShort(index);
        finish(w, e);
    }

    void operator()(const Region &e) { body(kRegion, e, e); }

    void operator()(const Solid3d &e) { body(kSolid3d, e, e); }

    void operator()(const RasterImage &e) {
        ObjectWriter w = start(cx_.classType("IMAGE"), e);
        BitWriter &d = w.data();
        Point2d size{1, 1};
        if (auto *def = dynamic_cast<const RasterImageDef *>(cx_.db.findObject(e.imageDef)))
            size = def->imageSize();
        // A definition without pixels still spans the image's vectors.
        size = {size.x > 0 ? size.x : 1, size.y > 0 ? size.y : 1};
        d.bitLong(0); // class version
        d.point3(e.origin);
        d.point3(e.uVector * (1 / size.x)); // one pixel's vectors
        d.point3(e.vVector * (1 / size.y));
        d.point2Raw(size);
        d.bitShort(e.displayOptions);
        d.bit(false);  // not clipped
        d.rawChar(50); // brightness
        d.rawChar(50); // contrast
        d.rawChar(0);  // fade
        if (cx_.r2010())
            d.bit(false); // clipped outside the boundary
        d.bitShort(1);    // rectangular clip boundary: the whole image
        d.point2Raw({-0.5, -0.5});
        d.point2Raw({size.x - 0.5, size.y - 0.5});
        w.entityHandles(links_);
        w.handle(HandleCode::HardPointer, e.imageDef.handle);
        w.handle(HandleCode::HardOwner, e.reactorHandle);
        out_.add(e.handle(), w);
    }

    // Vertices and face records, which only polylines hold.
    void vertex(const Entity &e) {
        if (auto *v2 = dynamic_cast<const Vertex2d *>(&e))
            (*this)(*v2);
        else if (auto *v3 = dynamic_cast<const Vertex3d *>(&e))
            (*this)(*v3);
        else if (auto *pv = dynamic_cast<const PolyfaceMeshVertex *>(&e))
            (*this)(*pv);
        else if (auto *f = dynamic_cast<const FaceRecord *>(&e))
            (*this)(*f);
    }

private:
    ObjectWriter start(int type, const Entity &e) {
        links_.layer = e.layer().handle;
        links_.colorIndex = e.color().colorIndex();
        links_.trueColor = trueColorValue(e.color());
        ObjectWriter w(cx_.version, type, e.handle());
        w.entityStart(links_);
        return w;
    }

    void finish(ObjectWriter &w, const Entity &e) {
        w.entityHandles(links_);
        out_.add(e.handle(), w);
    }

    // A region or solid: its ACIS data, and from R2007 on a long and the (null) history.
    void body(int type, const Entity &e, const ModelerGeometry &g) {
        ObjectWriter w = start(type, e);
        writeAcis(w.data(), g, cx_.version);
        if (w.unicode())
            w.data().bitLong(0);
        w.entityHandles(links_);
        if (w.unicode())
            w.handle(HandleCode::HardPointer, 0);
        out_.add(e.handle(), w);
    }

    void circleData(ObjectWriter &w, const Point3d &center, double radius, double thickness,
                    const Vector3d &normal) {
        w.data().point3(ocsAxes(normal).toOcs(center));
        w.data().bitDouble(radius);
        w.data().thickness(thickness, w.compact());
        w.data().extrusion(normal, w.compact());
    }

    // The polyline's handles, then its vertices chained to one another and the end of
    // sequence, all owned by it.
    void sequence(ObjectWriter &w, const Entity &polyline,
                  const std::vector<const Entity *> &vertices, Handle seqend) {
        if (w.paged())
            w.data().bitLong(static_cast<std::int32_t>(vertices.size())); // owned vertices
        w.entityHandles(links_);
        if (w.paged()) {
            for (const Entity *v : vertices)
                w.handle(HandleCode::SoftPointer, v->handle());
        } else {
            w.handle(HandleCode::SoftPointer, vertices.empty() ? 0 : vertices.front()->handle());
            w.handle(HandleCode::SoftPointer, vertices.empty() ? 0 : vertices.back()->handle());
        }
        w.handle(HandleCode::HardOwner, seqend);
        out_.add(polyline.handle(), w);
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            EntityLinks links;
            links.entityMode = 0;
            links.owner = polyline.handle();
            links.previous = i > 0 ? vertices[i - 1]->handle() : 0;
            links.next = i + 1 < vertices.size() ? vertices[i + 1]->handle() : 0;
            EntityEncoder sub(cx_, out_, links);
            sub.vertex(*vertices[i]);
        }
        EntityLinks endLinks;
        endLinks.entityMode = 0;
        endLinks.owner = polyline.handle();
        endLinks.layer = polyline.layer().handle;
        endLinks.colorIndex = polyline.color().colorIndex();
        endLinks.trueColor = trueColorValue(polyline.color());
        ObjectWriter end(cx_.version, kSequenceEnd, seqend);
        end.entityStart(endLinks);
        end.entityHandles(endLinks);
        out_.add(seqend, end);
    }

    const DwgContext &cx_;
    ObjectTarget &out_;
    EntityLinks links_;
};

} // namespace

void encodeEntity(const DwgContext &cx, ObjectTarget &out, const Entity &e,
                  const EntityLinks &links) {
    EntityEncoder encoder(cx, out, links);
    if (!visitEntityKind(e, encoder))
        throw Error(ErrorCode::NotApplicable, std::string("no DWG form for ") + e.dxfName());
}

} // namespace drawing::dwg
