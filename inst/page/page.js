(function () {
  "use strict";
  var data = JSON.parse(document.getElementById("page-data").textContent);
  var tooltip = document.getElementById("tooltip");
  var search = document.getElementById("search");
  var found = document.getElementById("found");
  var current = { map: null, sample: null };

  function mapOf(id) { return document.getElementById("map-" + id); }
  function visibleMap() { return current.map === null ? null : mapOf(current.map); }

  // A sample's values as shown: each field's texts are joined by "|", empty
  // where missing.
  function unpack(text, missing) {
    return text.split("|").map(function (t) { return t === "" ? missing : t; });
  }

  // Shows one map coloured by one sample: each box's or slice's fill is two
  // hex digits, its place in the palette, each label's ink one digit.
  function openMap(id, sample) {
    var maps = document.querySelectorAll("svg.map");
    // The attribute, not the property: an <svg> has no hidden property.
    for (var i = 0; i < maps.length; i++) maps[i].toggleAttribute("hidden", maps[i].getAttribute("data-map") !== id);
    current.map = id;
    current.sample = sample;
    var numbers = data.maps[id].samples[sample];
    current.values = { logFC: unpack(numbers.logFC, "not measured"), score: unpack(numbers.score, "none"),
      share: unpack(numbers.share, "none") };
    var colours = data.colours[id][sample];
    var svg = mapOf(id);
    var nodes = svg.querySelectorAll(".node");
    // Each box or slice has its own colour, in the order they are drawn (a
    // box's slices may show its members' values).
    for (var k = 0; k < nodes.length; k++) {
      nodes[k].setAttribute("fill", data.palette[parseInt(colours.fill.substr(2 * k, 2), 16)]);
    }
    var texts = svg.querySelectorAll(".labels text");
    for (var t = 0; t < texts.length; t++) {
      texts[t].setAttribute("fill", colours.ink.charAt(t) === "1" ? "#FFFFFF" : "#1A1A1A");
    }
    highlight(search.value);
  }
  window.vorelOpenMap = openMap;

  // --- tooltips ---
  function show(text, event) {
    tooltip.textContent = text;
    tooltip.hidden = false;
    tooltip.style.left = (event.clientX + 14) + "px";
    tooltip.style.top = (event.clientY + 14) + "px";
  }
  function nodeText(el) {
    var svg = el.closest("svg.map");
    if (!svg || svg.getAttribute("data-map") !== current.map) return null;
    var map = data.maps[current.map];
    var i = Number(el.getAttribute("data-i"));
    var v = current.values;
    return "ID: " + map.ids[i] + "\nsymbol: " + map.labels[i] + "\nlogFC: " + v.logFC[i] +
      "\nnode score: " + v.score[i] + "\nshare: " + v.share[i];
  }
  function edgeText(el) {
    var kind = el.classList.contains("activation") ? "activation" :
      el.classList.contains("inhibition") ? "inhibition" : "other";
    var n = Number(el.getAttribute("data-edges"));
    return el.getAttribute("data-from") + " \u2192 " + el.getAttribute("data-to") +
      "\nvalue: " + el.getAttribute("data-value") + " (" + kind + ")" +
      (n > 1 ? "\nedges: " + n + " (gene pairs of the boxes)" : "");
  }
  document.addEventListener("mouseover", function (event) {
    var el = event.target;
    if (!(el instanceof Element)) return;
    var text = el.classList.contains("node") ? nodeText(el) : null;
    if (text !== null) return show(text, event);
    var edge = el.closest(".edge");
    if (edge) return show(edgeText(edge), event);
    tooltip.hidden = true;
  });
  document.addEventListener("mouseout", function (event) {
    if (event.target instanceof Element && event.target.closest(".node, .edge")) tooltip.hidden = true;
  });

  // --- search ---
  function highlight(text) {
    var svg = visibleMap();
    if (!svg) return 0;
    var q = text.trim().toLowerCase();
    var nodes = svg.querySelectorAll(".node");
    var hits = 0;
    for (var i = 0; i < nodes.length; i++) {
      var id = nodes[i].getAttribute("data-id").toLowerCase();
      var label = nodes[i].getAttribute("data-label").toLowerCase();
      var hit = q !== "" && (id === q || label === q || id.indexOf(q) >= 0 || label.indexOf(q) >= 0);
      nodes[i].classList.toggle("hit", hit);
      if (hit) hits++;
    }
    svg.classList.toggle("searching", q !== "");
    found.textContent = q === "" ? "" : hits + (hits === 1 ? " node" : " nodes");
    return hits;
  }
  search.addEventListener("input", function () { highlight(search.value); });

  // --- zoom and pan on the viewBox ---
  function viewBox(svg) { return svg.getAttribute("viewBox").split(" ").map(Number); }
  function setViewBox(svg, vb) { svg.setAttribute("viewBox", vb.join(" ")); }
  var maps = document.querySelectorAll("svg.map");
  for (var m = 0; m < maps.length; m++) {
    (function (svg) {
      svg.addEventListener("wheel", function (event) {
        event.preventDefault();
        var vb = viewBox(svg), r = svg.getBoundingClientRect();
        var f = event.deltaY < 0 ? 1 / 1.2 : 1.2;
        var px = vb[0] + (event.clientX - r.left) / r.width * vb[2];
        var py = vb[1] + (event.clientY - r.top) / r.height * vb[3];
        setViewBox(svg, [px - (px - vb[0]) * f, py - (py - vb[1]) * f, vb[2] * f, vb[3] * f]);
      }, { passive: false });
      var drag = null;
      svg.addEventListener("pointerdown", function (event) {
        drag = { x: event.clientX, y: event.clientY, vb: viewBox(svg) };
        svg.classList.add("dragging");
      });
      svg.addEventListener("pointermove", function (event) {
        if (!drag) return;
        var r = svg.getBoundingClientRect();
        var s = Math.max(drag.vb[2] / r.width, drag.vb[3] / r.height);
        setViewBox(svg, [drag.vb[0] - (event.clientX - drag.x) * s, drag.vb[1] - (event.clientY - drag.y) * s,
          drag.vb[2], drag.vb[3]]);
      });
      function stop() { drag = null; svg.classList.remove("dragging"); }
      svg.addEventListener("pointerup", stop);
      svg.addEventListener("pointerleave", stop);
    })(maps[m]);
  }
  document.getElementById("reset").addEventListener("click", function () {
    var svg = visibleMap();
    if (svg) svg.setAttribute("viewBox", svg.getAttribute("data-viewbox"));
  });

  // --- the collection's table ---
  var table = document.querySelector("table.results");
  if (table) {
    var body = table.tBodies[0];
    var select = document.getElementById("sample");
    body.addEventListener("click", function (event) {
      var row = event.target.closest("tr");
      if (!row) return;
      var open = body.querySelector("tr.open");
      if (open) open.classList.remove("open");
      row.classList.add("open");
      openMap(row.getAttribute("data-map"), row.getAttribute("data-sample"));
    });
    var heads = table.tHead.rows[0].cells;
    for (var h = 0; h < heads.length; h++) {
      (function (th, col) {
        th.addEventListener("click", function () {
          var up = th.getAttribute("aria-sort") !== "ascending";
          for (var j = 0; j < heads.length; j++) heads[j].removeAttribute("aria-sort");
          th.setAttribute("aria-sort", up ? "ascending" : "descending");
          var numeric = th.classList.contains("num");
          var rows = Array.prototype.slice.call(body.rows);
          rows.sort(function (a, b) {
            var x = a.cells[col].getAttribute("data-sort"), y = b.cells[col].getAttribute("data-sort");
            if (numeric) {
              x = x === "" ? Infinity : Number(x);
              y = y === "" ? Infinity : Number(y);
              if (x === y) return 0;
              if (x === Infinity) return 1;
              if (y === Infinity) return -1;
              return up ? x - y : y - x;
            }
            return up ? x.localeCompare(y) : y.localeCompare(x);
          });
          for (var r = 0; r < rows.length; r++) body.appendChild(rows[r]);
        });
      })(heads[h], h);
    }
    select.addEventListener("change", function () {
      for (var r = 0; r < body.rows.length; r++) {
        var row = body.rows[r];
        row.hidden = select.value !== "" && row.getAttribute("data-sample") !== select.value;
      }
    });
  }

  openMap(data.open.map, data.open.sample);

  // --- a self-check for tests in a headless browser (?selftest=1) ---
  if (/[?&]selftest=1/.test(location.search)) {
    var out = {};
    var svg = visibleMap();
    var nodes = svg.querySelectorAll(".node");
    out.nodes = nodes.length;
    out.allNodes = document.querySelectorAll(".node").length;
    out.edges = svg.querySelectorAll(".edge").length;
    var values = current.values;
    var pick = 0;
    for (var i = 0; i < values.logFC.length; i++) if (values.logFC[i] !== "not measured") { pick = i; break; }
    var node = svg.querySelector('.node[data-i="' + pick + '"]');
    var r = node.getBoundingClientRect();
    node.dispatchEvent(new MouseEvent("mouseover", { bubbles: true, clientX: r.left + 1, clientY: r.top + 1 }));
    out.hovered = node.getAttribute("data-id");
    out.tooltip = tooltip.hidden ? "" : tooltip.textContent;
    var edge = svg.querySelector(".edge line");
    if (edge) {
      edge.dispatchEvent(new MouseEvent("mouseover", { bubbles: true }));
      out.edgeTooltip = tooltip.textContent;
    }
    search.value = node.getAttribute("data-label");
    search.dispatchEvent(new Event("input", { bubbles: true }));
    out.searched = search.value;
    out.hits = svg.querySelectorAll(".node.hit").length;
    out.hitFound = node.classList.contains("hit");
    out.foundText = found.textContent;
    var vb = svg.getAttribute("viewBox");
    svg.dispatchEvent(new WheelEvent("wheel", { deltaY: -100, clientX: 10, clientY: 10, bubbles: true, cancelable: true }));
    out.zoomed = svg.getAttribute("viewBox") !== vb;
    if (table) {
      var last = table.tBodies[0].rows[table.tBodies[0].rows.length - 1];
      last.click();
      out.opened = { map: current.map, sample: current.sample };
      // What a person sees: the maps whose nodes take room on the screen.
      var shown = [];
      var all = document.querySelectorAll("svg.map");
      for (var s = 0; s < all.length; s++) {
        var first = all[s].querySelector(".node");
        var box = first ? first.getBoundingClientRect() : { width: 0, height: 0 };
        if (box.width > 0 && box.height > 0) shown.push(all[s].getAttribute("data-map"));
      }
      out.rendered = shown.join(" ");
      var seen = visibleMap().querySelector(".node");
      seen.dispatchEvent(new MouseEvent("mouseover", { bubbles: true }));
      out.openedHover = seen.getAttribute("data-id");
      out.openedTooltip = tooltip.hidden ? "" : tooltip.textContent;
      out.fills = Array.prototype.map.call(visibleMap().querySelectorAll(".node"), function (n) {
        return n.getAttribute("fill");
      }).join(" ");
      var pHead = table.querySelector("th[data-col='p']");
      if (pHead) {
        pHead.click();
        var col = Array.prototype.indexOf.call(pHead.parentNode.cells, pHead);
        out.sortedP = Array.prototype.map.call(table.tBodies[0].rows, function (row) {
          return row.cells[col].getAttribute("data-sort");
        });
      }
    }
    var report = document.getElementById("selftest");
    // Names as they are, for a test to read back whatever characters they hold.
    report.setAttribute("data-map", current.map);
    report.setAttribute("data-sample", current.sample);
    report.textContent = JSON.stringify(out);
    report.setAttribute("data-done", "1");
  }
})();
