import { APP_VERSION } from '../update/appVersion';
import { signInStage, type SignInStageProps } from './stageSlot';

export function VersionLine() {
  return <p className="wc-version-line">VEZI · v{APP_VERSION} · 桌面版</p>;
}

/** The stage beside the form (or beside the restoring screen), with the version line. */
export function StagePanel(props: SignInStageProps) {
  const Stage = signInStage();
  return (
    <section className="wc-signin-stage" aria-hidden={Stage ? undefined : true}>
      <div className="wc-signin-stage-area">{Stage && <Stage {...props} />}</div>
      <VersionLine />
    </section>
  );
}
