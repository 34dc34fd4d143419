// The place beside the sign-in form where the block stage is drawn.
import type { ComponentType } from 'react';

export interface SignInStageValues {
  mode: 'login' | 'reg';
  name: string;
  nick: string;
  pw: string;
  conf: string;
}

export interface SignInStageProps {
  /** The form's values; null beside the restoring screen. */
  values: SignInStageValues | null;
  /** Grows by one for every submit that passed validation (the stage runs its script). */
  runCount: number;
}

let stage: ComponentType<SignInStageProps> | null = null;

export function registerSignInStage(component: ComponentType<SignInStageProps>): void {
  stage = component;
}

export function signInStage(): ComponentType<SignInStageProps> | null {
  return stage;
}
