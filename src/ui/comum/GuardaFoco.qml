import QtQuick
import Lareo

// The window's one focus rule. When the control with the keyboard focus is
// taken away (its card deleted or rebuilt by a reload, the control hidden or
// disabled once its job is done, a dialog or the "Desfazer" message closed),
// the focus goes to the nearest sensible place instead of to nothing (where
// the next Tab would start again at the top of the window):
//  1. the control itself, when it is back (a dialog over it closed);
//  2. for a control of the screen: the same control rebuilt (its card after
//     a reload: same name, same place among its namesakes, else the nearest
//     one before it, which makes a deleted card's next or previous card), or,
//     when it is only hidden or disabled, the heading of its group where the
//     group moves the focus itself (`tituloDoGrupo`), else the next control
//     after it; a control disabled while its work runs takes the focus back
//     when it is enabled again, or passes it to the control then after it
//     when the work hid it, if the focus is still where the rule put it;
//  3. for a control outside the screen (the message, a dialog): the control of
//     the screen that had the focus before, the one that opened it;
//  4. otherwise the screen's heading.
// A screen or dialog that places the focus itself does so first: the rule
// looks again once the current events are handled and acts only if the focus
// is still nowhere.
QtObject {
    id: guarda
    // The window, and the Loader holding the current screen.
    required property Item conteudo
    required property Item carregador

    // The last controls that had the focus, oldest first: {item, nome, ordem, naTela, raiz}.
    property var historico: []
    // The control that has the focus now, watched for being hidden (Qt keeps
    // the focus on a hidden item; a disabled one loses it by itself).
    property Item atual: null

    readonly property int kHistorico: 8
    readonly property int kQuadrosEspera: 120

    function contem(pai, item) {
        for (var p = item; p; p = p.parent) {
            if (p === pai) return true
        }
        return false
    }
    // A place the focus may rest: a control in the Tab order, or a heading the rule gives it to.
    function pouso(item) {
        return item !== null && item !== undefined
               && (item.activeFocusOnTab === true || item.tituloDaTela === true || item.pousoDoFoco === true)
    }
    // The heading of a group that moves the focus itself from one question
    // to the next (its `tituloDoGrupo`), holding it in between.
    function tituloDoGrupo(item) {
        for (var p = item.parent; p && p !== carregador; p = p.parent) {
            if (p.tituloDoGrupo && disponivel(p.tituloDoGrupo)) return p.tituloDoGrupo
        }
        return null
    }
    function disponivel(item) {
        return pouso(item) && item.visible && item.enabled && item.Window.window !== null
    }
    // Every visible item under `raiz` named `nome`, in tree order.
    function homonimos(raiz, nome, lista) {
        if (!raiz || !raiz.visible) return lista
        if (raiz.objectName === nome) lista.push(raiz)
        var filhos = raiz.children
        for (var i = 0; i < filhos.length; ++i) homonimos(filhos[i], nome, lista)
        return lista
    }
    function primeiroTitulo(raiz) {
        if (!raiz || !raiz.visible) return null
        if (raiz.tituloDaTela === true) return raiz
        var filhos = raiz.children
        for (var i = 0; i < filhos.length; ++i) {
            var t = primeiroTitulo(filhos[i])
            if (t) return t
        }
        return null
    }
    function focar(item) {
        item.forceActiveFocus(Qt.OtherFocusReason)
        return true
    }

    function lembrar(item) {
        var raiz = carregador.item
        var naTela = raiz !== null && contem(raiz, item)
        var ordem = 0
        if (naTela && item.objectName.length > 0) ordem = Math.max(0, homonimos(raiz, item.objectName, []).indexOf(item))
        var h = historico.filter(function (e) { return e.item !== item })
        h.push({ item: item, nome: item.objectName, ordem: ordem, naTela: naTela, raiz: raiz })
        if (h.length > kHistorico) h.shift()
        historico = h
    }

    // The control rebuilt in its place, or the nearest namesake before it.
    function substituto(e) {
        if (e.nome.length === 0 || e.raiz !== carregador.item) return null
        var lista = homonimos(carregador.item, e.nome, []).filter(disponivel)
        if (lista.length === 0) return null
        return lista[Math.min(e.ordem, lista.length - 1)]
    }
    function seguinte(item) {
        var raiz = carregador.item
        var proximo = item.nextItemInFocusChain(true)
        if (proximo && proximo !== item && contem(raiz, proximo) && disponivel(proximo)) return proximo
        var anterior = item.nextItemInFocusChain(false)
        if (anterior && anterior !== item && contem(raiz, anterior) && disponivel(anterior)) return anterior
        return null
    }

    function semFoco() {
        var janela = conteudo.Window.window
        if (!janela) return false
        var a = janela.activeFocusItem
        if (a === null) return true
        if (disponivel(a)) return false
        // Only the window's own column and the screen: inside a dialog, the dialog decides.
        return a === conteudo || a === carregador || contem(carregador, a) || !a.visible || !a.enabled
    }

    function aplicar() {
        if (!semFoco() || carregador.item === null) return
        var perdido = historico.length > 0 ? historico[historico.length - 1] : null
        // Its screen was left: the new screen starts from its top as usual.
        if (perdido && perdido.naTela && perdido.raiz !== carregador.item) return
        var alvo = null
        // Disabled while its work runs: see retomar().
        var ocupado = null
        if (perdido) {
            var item = perdido.item
            if (disponivel(item)) return void focar(item)
            if (perdido.naTela) {
                var vivo = item && item.parent
                if (vivo && item.visible && !item.enabled) ocupado = item
                alvo = vivo ? (tituloDoGrupo(item) || seguinte(item)) : substituto(perdido)
            } else {
                for (var i = historico.length - 2; i >= 0 && !alvo; --i) {
                    var e = historico[i]
                    if (e.naTela && e.raiz === carregador.item) alvo = disponivel(e.item) ? e.item : substituto(e)
                }
            }
        }
        var titulo = null
        if (!alvo) {
            alvo = titulo = primeiroTitulo(carregador.item)
            if (!alvo) return
        }
        focar(alvo)
        if (ocupado) {
            retorno.alvo = ocupado
            retorno.posto = alvo
        } else if (titulo && perdido && perdido.naTela && perdido.nome.length > 0) {
            // A list being read again shows its cards a moment later: the
            // control's own card gets the focus back from the heading once it is there.
            espera.perdido = perdido
            espera.titulo = titulo
            espera.quadros = 0
            espera.target = conteudo.Window.window
        }
    }

    property QtObject retorno: QtObject {
        property Item alvo: null
        property Item posto: null
        readonly property bool habilitado: alvo !== null && alvo.enabled
        readonly property bool mostrado: alvo !== null && alvo.visible
        onHabilitadoChanged: if (habilitado) Qt.callLater(guarda.retomar)
        onMostradoChanged: if (!mostrado) Qt.callLater(guarda.retomar)
    }
    // Its work done, the control is enabled again and takes the focus back;
    // or it is gone from view (the work replaced it), and the focus goes to
    // the control now after it. Only if the focus is still where the rule
    // put it (a dialog opened meanwhile gives it back there).
    function retomar() {
        var alvo = retorno.alvo
        var posto = retorno.posto
        if (alvo === null || posto === null) return
        var janela = conteudo.Window.window
        if (!janela || janela.activeFocusItem !== posto) return void (retorno.posto = null)
        if (disponivel(alvo)) {
            retorno.posto = null
            focar(alvo)
        } else if (!alvo.visible) {
            retorno.posto = null
            var proximo = seguinte(alvo)
            if (proximo) focar(proximo)
        }
    }

    // Looks for the card at each frame the window draws (a list read again
    // draws one when its cards arrive), never on a clock; the heading stays
    // once the person moved on or some frames passed without it.
    property Connections espera: Connections {
        property var perdido: null
        property Item titulo: null
        property int quadros: 0
        target: null
        function onAfterAnimating() {
            var janela = guarda.conteudo.Window.window
            if (!janela || janela.activeFocusItem !== espera.titulo || ++espera.quadros > guarda.kQuadrosEspera)
                return void (espera.target = null)
            var alvo = guarda.substituto(espera.perdido)
            if (alvo) {
                espera.target = null
                guarda.focar(alvo)
            }
        }
    }

    function mudou() {
        var janela = conteudo.Window.window
        var a = janela ? janela.activeFocusItem : null
        if (disponivel(a)) {
            atual = a
            lembrar(a)
            return
        }
        atual = null
        // Only after a control had it: a screen just opened starts from its top as usual.
        if (historico.length > 0) Qt.callLater(guarda.aplicar)
    }

    property Connections porJanela: Connections {
        target: guarda.conteudo.Window.window
        function onActiveFocusItemChanged() { guarda.mudou() }
    }
    property Connections porControle: Connections {
        target: guarda.atual
        ignoreUnknownSignals: true
        function onVisibleChanged() { if (!guarda.atual.visible) guarda.mudou() }
    }
    // A new screen starts a new history.
    property Connections porTela: Connections {
        target: guarda.carregador
        function onItemChanged() {
            guarda.historico = []
            guarda.retorno.posto = null
        }
    }
}
